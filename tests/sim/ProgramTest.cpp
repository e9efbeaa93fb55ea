// The novalk-sim program as a script starts it: the link path on the first line,
// a clean exit on SIGINT or SIGTERM that takes the link away, and its arguments.
#include "CommandLine.h"
#include "TestFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>

namespace {

// One stop signal to try, with a name for the test's title and for gtest's messages.
struct SignalCase {
    const char* name;
    int signal;
};

// Lets gtest name a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ProgramStop : public ::testing::TestWithParam<SignalCase> {};

} // namespace

TEST_P(ProgramStop, PrintsTheLinkFirstAndRemovesItWhenStopped)
{
    testsupport::TempDir dir;
    // The link lives inside the temporary folder, so the folder's removal also clears a link the
    // program failed to take away.
    const std::string link = dir / "link";
    QProcess program;
    program.start(NOVALK_SIM_PATH, {"--link", QString::fromStdString(link)});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(10000));
    // waitForReadyRead only says that some bytes came, so the first line may still be partial. The
    // loop waits until a whole line is readable, or until 10 s pass with nothing new. In that case
    // readLine returns what is there and the comparison below fails.
    while (!program.canReadLine() && program.waitForReadyRead(10000)) {
    }
    // trimmed drops the line ending before the text is compared with the path.
    EXPECT_EQ(program.readLine().trimmed().toStdString(), link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    ::kill(static_cast<pid_t>(program.processId()), GetParam().signal);
    ASSERT_TRUE(program.waitForFinished(10000));
    // A process that the signal kills outright ends as a crash. A normal exit with code 0 shows
    // the program caught SIGINT or SIGTERM and shut down by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // symlink_status does not follow the link, so a dangling link still counts as existing. This
    // is false only when the link itself is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStop,
                         ::testing::Values(SignalCase{"sigint", SIGINT}, SignalCase{"sigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArgumentsCase {
    const char* name;
    std::vector<const char*> arguments;
    bool accepted;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class ProgramArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArguments, AreTakenOrRefusedWithAReason)
{
    // argv[0] is the program name, as main would receive it. The const_cast fits the char** that
    // ParseCommandLine takes.
    std::vector<char*> argv{const_cast<char*>("novalk-sim")};
    for (const char* a : GetParam().arguments)
        argv.push_back(const_cast<char*>(a));
    // A null entry ends the array as in a real argv; the count passed excludes it.
    argv.push_back(nullptr);
    const auto parsed = sim::ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
    // A case is accepted exactly when no error text comes back; on a mismatch the text is printed,
    // so a refusal shows its reason.
    EXPECT_EQ(parsed.error.empty(), GetParam().accepted) << parsed.error;
}

// Zero for --rate or --nak-block is refused, as is a non-number, an option missing its value, an
// unknown option or any bare argument. nak_block_zero also passes --bootloader, so only the value
// is at fault.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramArguments,
    ::testing::Values(
        ArgumentsCase{"defaults", {}, true},
        ArgumentsCase{"every_boot_loader_option",
                      {"--bootloader", "--link", "/tmp/x", "--out", "/tmp/y", "--once", "--nak-first-eot",
                       "--nak-block", "3", "--garbage", "--silent", "--cancel"},
                      true},
        ArgumentsCase{"rate", {"--rate", "200"}, true},
        ArgumentsCase{"rate_zero", {"--rate", "0"}, false},
        ArgumentsCase{"rate_not_a_number", {"--rate", "fast"}, false},
        ArgumentsCase{"nak_block_zero", {"--bootloader", "--nak-block", "0"}, false},
        ArgumentsCase{"link_without_path", {"--link"}, false},
        ArgumentsCase{"unknown_option", {"--turbo"}, false},
        ArgumentsCase{"stray_argument", {"firmware.fcu"}, false}),
    [](const auto& info) { return std::string(info.param.name); });
