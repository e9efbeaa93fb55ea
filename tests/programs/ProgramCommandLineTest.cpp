// Each program answers --help and --version and refuses a bad command line
// without a display: a user on a terminal (or over ssh) gets the answer, not an
// abort for want of a window system.
#include "Version.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the table: a program, its arguments, the exit code it must give, and text that must
// appear on stdout and stderr. Both are searched as substrings, so an empty stderrHas matches any
// error output, while an empty stdoutHas is handled separately below.
struct LineCase {
    const char* name;
    const char* program;
    QStringList arguments;
    int exitCode;
    const char* stdoutHas; // empty: stdout must be empty
    const char* stderrHas;
};

// gtest calls this overload when it prints a failing parameter, so the report names the row
// instead of dumping its QStringList.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// No display of any kind: QApplication would abort here.
QProcessEnvironment WithoutDisplay()
{
    // Starting from the test's own environment keeps PATH and library paths, so only the three
    // ways Qt could find a display are removed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The fixture is empty; each instantiation below adds one program's rows under its own prefix.
class ProgramLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgramLine, IsAnsweredWithoutADisplay)
{
    const LineCase& c = GetParam();
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QString::fromUtf8(c.program), c.arguments);
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(program.waitForFinished(60000)) << "still running: it opened a window";
    const std::string out = program.readAllStandardOutput().toStdString();
    const std::string err = program.readAllStandardError().toStdString();

    // NormalExit rules out a crash or abort, which would also leave an exit code; stderr is
    // printed with each failure because it usually says why.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(program.exitCode(), c.exitCode) << err;
    // An empty expectation switches from a substring search to requiring no output at all, so
    // every refused command line must keep stdout empty.
    if (*c.stdoutHas == '\0')
        EXPECT_EQ(out, "");
    else
        EXPECT_NE(out.find(c.stdoutHas), std::string::npos) << out;
    EXPECT_NE(err.find(c.stderrHas), std::string::npos) << err;
}

// Only the fixed start of the version line is compared; whatever follows "(built " is not. The
// string is defined above the instantiation, so within this file's order of static initialisation
// it exists before its c_str() pointer is stored in a row.
const std::string FlightdeskVersion = std::string("flightdesk ") + version::Number + " (built ";

// Help and version exit with 0 and print to stdout; every mistaken command line exits with 2 and
// prints to stderr only. The lambda turns each row's name into the test's name, so names must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Flightdesk, ProgramLine,
    ::testing::Values(
        LineCase{"Help", FLIGHTDESK_PATH, {"--help"}, 0, "--port <DEVICE>", ""},
        LineCase{"HelpNamesTheProgram", FLIGHTDESK_PATH, {"-h"}, 0, "Usage: " FLIGHTDESK_PATH " [options]", ""},
        LineCase{"Version", FLIGHTDESK_PATH, {"--version"}, 0, FlightdeskVersion.c_str(), ""},
        LineCase{"VersionNamesTheLicence", FLIGHTDESK_PATH, {"--version"}, 0, "GPL-3.0-or-later", ""},
        LineCase{"UnknownOption", FLIGHTDESK_PATH, {"--baud", "9600"}, 2, "", "Unknown option 'baud'"},
        LineCase{"UnknownOptionShowsTheUsage", FLIGHTDESK_PATH, {"--baud"}, 2, "", "--port <DEVICE>"},
        LineCase{"PortWithoutDevice", FLIGHTDESK_PATH, {"--port"}, 2, "", "Missing value after '--port'"},
        LineCase{"StrayArgument", FLIGHTDESK_PATH, {"--port", "/dev/ttyUSB0", "firmware.fcu"}, 2, "",
                 "flightdesk takes no file or other argument: 'firmware.fcu'"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef NOVALK_SIM_PATH
// These rows are compiled only when NOVALK_SIM_PATH is defined; the simulator words its refusals
// differently, hence "unknown or incomplete option" and "usage:".
const std::string SimVersion = std::string("novalk-sim ") + version::Number + " (built ";

INSTANTIATE_TEST_SUITE_P(
    NovalkSim, ProgramLine,
    ::testing::Values(LineCase{"Help", NOVALK_SIM_PATH, {"--help"}, 0, "--bootloader", ""},
                      LineCase{"Version", NOVALK_SIM_PATH, {"--version"}, 0, SimVersion.c_str(), ""},
                      LineCase{"UnknownOption", NOVALK_SIM_PATH, {"--turbo"}, 2, "", "unknown or incomplete option"},
                      LineCase{"UnknownOptionShowsTheUsage", NOVALK_SIM_PATH, {"--turbo"}, 2, "", "usage:"},
                      LineCase{"StrayArgument", NOVALK_SIM_PATH, {"firmware.fcu"}, 2, "",
                               "unexpected argument 'firmware.fcu'"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// fwloader is expected to word help and unknown options like flightdesk.
const std::string FwloaderVersion = std::string("fwloader ") + version::Number + " (built ";

INSTANTIATE_TEST_SUITE_P(
    Fwloader, ProgramLine,
    ::testing::Values(LineCase{"Help", FWLOADER_PATH, {"--help"}, 0, "--port <DEVICE>", ""},
                      LineCase{"Version", FWLOADER_PATH, {"--version"}, 0, FwloaderVersion.c_str(), ""},
                      LineCase{"UnknownOption", FWLOADER_PATH, {"--baud"}, 2, "", "Unknown option 'baud'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
