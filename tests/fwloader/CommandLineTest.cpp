// fwloader's command line: named ports first, a firmware file preselected.
#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One parse case: the arguments after the program name, the ports expected in the order given,
// whether `firmwarePath` should be the temporary `fw.fcu`, and whether an error message is
// expected.
struct LineCase {
    const char* name;
    QStringList arguments; // after the program's name; "FW" stands for an existing firmware file
    std::vector<std::string> ports;
    bool firmware;
    bool error;
};

// gtest calls this to print a parameter, so a failing case is shown by its name and not as raw
// struct bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, Parse)
{
    // An empty `fw.fcu` is created in a fresh folder because the cases expect a missing file
    // ("MissingFirmware") to be an error, so "FW" must name a file that exists.
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("fw.fcu"));
    QFile(firmware).open(QIODevice::WriteOnly);
    // A relative path is taken from the working folder, as a shell gives it.
    const QString previous = QDir::currentPath();
    // The working folder is switched so that the relative `fw.fcu` resolves to the temporary file.
    // It is restored right after parsing, before any expectation runs and before the folder is
    // deleted.
    QDir::setCurrent(dir.path());

    QStringList arguments{QStringLiteral("fwloader")};
    for (const QString& argument : GetParam().arguments)
        arguments << (argument == "FW" ? QStringLiteral("fw.fcu") : argument);
    const uploader::CommandLine line = uploader::ParseCommandLine(arguments);
    QDir::setCurrent(previous);

    // The result is compared as a yes/no on a non-empty message, and the message itself is printed
    // when the two disagree.
    EXPECT_EQ(!line.error.empty(), GetParam().error) << line.error;
    EXPECT_EQ(line.ports, GetParam().ports);
    EXPECT_EQ(line.firmwarePath, GetParam().firmware ? firmware.toStdString() : std::string());
    // Usage text is expected on every line, including those with an error.
    EXPECT_FALSE(line.usage.empty());
}

// The lambda turns each case's `name` into its test name. "TwoFirmwareFiles" expects an error with
// no firmware path kept, and "PortWithoutDevice" expects `--port` with no value to be an error
// rather than an empty port.
INSTANTIATE_TEST_SUITE_P(
    Fwloader, CommandLineCases,
    ::testing::Values(LineCase{"Nothing", {}, {}, false, false},
                      LineCase{"PortsInTheirOrder", {"--port", "/dev/pts/3", "--port", "/dev/ttyUSB0"},
                               {"/dev/pts/3", "/dev/ttyUSB0"}, false, false},
                      LineCase{"PortAndFirmware", {"--port", "/dev/pts/3", "FW"}, {"/dev/pts/3"}, true, false},
                      LineCase{"FirmwareOnly", {"FW"}, {}, true, false},
                      LineCase{"MissingFirmware", {"gone.fcu"}, {}, false, true},
                      LineCase{"TwoFirmwareFiles", {"FW", "FW"}, {}, false, true},
                      LineCase{"UnknownOption", {"--baud", "9600"}, {}, false, true},
                      LineCase{"PortWithoutDevice", {"--port"}, {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineFirmware, AFolderIsSaidToBeOne)
{
    QTemporaryDir dir;
    // The folder path is passed as given, with no working-folder change, and the message must name
    // that exact path.
    const uploader::CommandLine line = uploader::ParseCommandLine({"fwloader", dir.path()});
    EXPECT_EQ(line.error, dir.path().toStdString() + " is a directory, not a firmware file.");
}

// Only the run mode and whether an error occurred are checked here; ports and the firmware path
// are covered by `LineCase`.
struct FlashLineCase {
    const char* name;
    QStringList arguments;
    uploader::RunMode mode;
    bool error;
};

void PrintTo(const FlashLineCase& c, std::ostream* out) { *out << c.name; }

class FlashLineCases : public ::testing::TestWithParam<FlashLineCase> {};

TEST_P(FlashLineCases, Parse)
{
    // The program name is prepended, because the parser receives a full argument list.
    const uploader::CommandLine line = uploader::ParseCommandLine(QStringList{"fwloader"} + GetParam().arguments);
    EXPECT_EQ(line.mode, GetParam().mode);
    EXPECT_EQ(!line.error.empty(), GetParam().error) << line.error;
}

// "FlashWithoutPort" and the other flash errors still report `RunMode::Flash`, while `--json`
// without `--flash` stays in `Window` mode and is an error.
INSTANTIATE_TEST_SUITE_P(
    Fwloader, FlashLineCases,
    ::testing::Values(
        FlashLineCase{"FlashOnePort", {"--flash", "fw.fcu", "--port", "/dev/ttyUSB0"}, uploader::RunMode::Flash, false},
        FlashLineCase{"FlashTwoPortsQuietLoop", {"--flash", "fw.fcu", "--port", "a", "--port", "b", "-q", "--loop"},
                      uploader::RunMode::Flash, false},
        FlashLineCase{"FlashWithoutPort", {"--flash", "fw.fcu"}, uploader::RunMode::Flash, true},
        FlashLineCase{"FlashQuietAndVerbose", {"--flash", "fw.fcu", "--port", "a", "-q", "-v"}, uploader::RunMode::Flash,
                      true},
        FlashLineCase{"FlashNegativeWait", {"--flash", "fw.fcu", "--port", "a", "--wait", "-1"}, uploader::RunMode::Flash,
                      true},
        FlashLineCase{"FlashStrayArgument", {"--flash", "fw.fcu", "--port", "a", "extra.fcu"}, uploader::RunMode::Flash,
                      true},
        FlashLineCase{"JsonWithoutFlash", {"--json"}, uploader::RunMode::Window, true},
        FlashLineCase{"List", {"--list"}, uploader::RunMode::List, false},
        FlashLineCase{"Version", {"--version"}, uploader::RunMode::Version, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, IsTheWholeAnswer)
{
    const uploader::CommandLine line = uploader::ParseCommandLine({"fwloader", "--help"});
    EXPECT_TRUE(line.helpShown);
    EXPECT_EQ(line.mode, uploader::RunMode::Help);
    EXPECT_NE(line.usage.find("--port"), std::string::npos);
    EXPECT_NE(line.usage.find("--flash"), std::string::npos);
    // The usage text must contain the exit status table, shown here by its "130  interrupted" row.
    EXPECT_NE(line.usage.find("130  interrupted"), std::string::npos); // the exit status table
}

} // namespace
