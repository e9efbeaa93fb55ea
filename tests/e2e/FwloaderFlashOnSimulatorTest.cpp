// `fwloader --flash` as a script runs it: the real program without a display
// (no DISPLAY, no Qt platform), its output read through a pipe, against the
// simulated boot loader in its own process. Every exit status comes from a real
// cause, and what the boot loader stored is compared byte for byte.
#include "SimulatorProcess.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Deadlines only bound a hang: under the sanitizers all runs slower.
constexpr int RunDeadlineMs = 120000;

// Each byte depends only on its index, so every call with the same size yields the same bytes; the
// file written and the file the boot loader stored are compared against this same vector.
Bytes Firmware(std::size_t size = 100000)
{
    Bytes firmware(size);
    for (std::size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return firmware;
}

// fwloader run headless, its standard output and error collected as they come.
class Fwloader {
public:
    // Drops the display variables and any forced Qt platform from the inherited environment, so
    // the program runs the way a script on a headless machine would. The process starts at once,
    // and the constructor waits up to 30 s for it.
    explicit Fwloader(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(FWLOADER_PATH), arguments);
        process_.waitForStarted(30000);
    }
    // A run still going when its test ends, for example after a failed ASSERT returned early, is
    // killed, so no fwloader outlives the test holding a port.
    ~Fwloader()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // QTest::qWaitFor keeps the event loop turning while polling, so QProcess can notice the exit.
    // Returns false when the deadline comes first.
    bool WaitForExit(int deadlineMs = RunDeadlineMs)
    {
        return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, deadlineMs);
    }
    int ExitCode() const { return process_.exitCode(); }
    // Goes straight to the child's pid, so SIGINT reaches fwloader as Ctrl-C from a terminal
    // would.
    void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }

    // Appends whatever arrived since the last call and returns everything collected so far, so
    // repeated calls never lose earlier text. Err does the same for standard error.
    std::string Out()
    {
        out_ += process_.readAllStandardOutput().toStdString();
        return out_;
    }
    std::string Err()
    {
        err_ += process_.readAllStandardError().toStdString();
        return err_;
    }
    // Runs the GUI thread until standard output holds `text`.
    bool WaitForOutput(const std::string& text, int deadlineMs = RunDeadlineMs)
    {
        // Out() is read anew on each poll, so text that arrived split across several reads is
        // found once it is whole.
        return QTest::qWaitFor([&] { return Out().find(text) != std::string::npos; }, deadlineMs);
    }
    std::string Diagnostics() { return "stdout:\n" + Out() + "\nstderr:\n" + Err(); }

private:
    QProcess process_;
    std::string out_;
    std::string err_;
};

// Parses each newline-ended line as one JSON object. A bad line adds a failed expectation but does
// not stop the test. Example: "{\"a\":1}\n{\"b\":2}\n" gives two objects, and start ends at 16,
// the size; text after the last newline would leave start short of the size.
std::vector<QJsonObject> JsonLines(const std::string& out)
{
    std::vector<QJsonObject> objects;
    std::size_t start = 0;
    // end is set inside the condition; start moves one past each newline, so the next search
    // begins on the following line.
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(start, end - start)), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.substr(start, end - start);
        EXPECT_TRUE(document.isObject());
        objects.push_back(document.object());
    }
    EXPECT_EQ(start, out.size()) << "the last line is not ended";
    return objects;
}

// Keeps, in output order, the objects whose "event" string equals name.
std::vector<QJsonObject> Events(const std::vector<QJsonObject>& objects, const char* name)
{
    std::vector<QJsonObject> found;
    for (const QJsonObject& object : objects)
        if (object[QStringLiteral("event")].toString() == QLatin1String(name))
            found.push_back(object);
    return found;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The next search starts one past the last match, so overlapping occurrences count: Count("aaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A boot loader with its own folder for the firmware it stores.
struct Board {
    e2e::SimulatorProcess simulator;
    // Path in the simulator's private folder where it writes the firmware it received; the failure
    // tests expect no file there.
    std::string stored;

    // --once makes the simulator exit after one upload. The caller's options follow the fixed
    // ones.
    bool Start(const QStringList& options, std::string& error)
    {
        stored = simulator.PathOf("stored.fcu");
        return simulator.Start(QStringList{"--bootloader", "--once", "--out", Q(stored)} + options, error);
    }
};

class FlashCommand : public ::testing::Test {
protected:
    // Members are built before this body runs, so the folder and the bytes exist when the firmware
    // file is written for each test.
    FlashCommand()
    {
        firmwarePath = files.filePath(QStringLiteral("novalk.fcu")).toStdString();
        testsupport::WriteFile(firmwarePath, firmware);
    }

    QTemporaryDir files;
    const Bytes firmware = Firmware();
    std::string firmwarePath;
};

// --- success ---

TEST_F(FlashCommand, FlashesWithoutADisplayAndPrintsPlainLinesToAPipe)
{
    Board board;
    std::string error;
    ASSERT_TRUE(board.Start({}, error)) << error;

    // QProcess reads standard output through a pipe, so fwloader's output here goes to no
    // terminal.
    Fwloader fwloader({"--flash", Q(firmwarePath), "--port", Q(board.simulator.Link())});

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), 0) << fwloader.Diagnostics();
    // Byte-for-byte comparison against the firmware written by the fixture.
    EXPECT_TRUE(testsupport::ReadFile(board.stored) == firmware);
    const std::string out = fwloader.Out();
    // No carriage return and no escape sequence: the in-place redraw the pty test checks for must
    // not reach a pipe.
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_NE(out.find("100%"), std::string::npos) << out;
    // At most one progress line per tenth: the first, then 10 % ... 100 %.
    EXPECT_LE(std::count(out.begin(), out.end(), '%'), 11) << out;
    EXPECT_NE(out.find("done"), std::string::npos) << out;
}

TEST_F(FlashCommand, JsonTellsEveryStepAndOneDonePerPortOfTwoInParallel)
{
    Board first, second;
    std::string error;
    ASSERT_TRUE(first.Start({}, error)) << error;
    // The second board refuses its first end of transfer, so exactly one retry is expected, and
    // only on that port.
    ASSERT_TRUE(second.Start({"--nak-first-eot"}, error)) << error;

    Fwloader fwloader({"--flash", Q(firmwarePath), "--json", "--port", Q(first.simulator.Link()), "--port",
                       Q(second.simulator.Link())});

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), 0) << fwloader.Diagnostics();
    EXPECT_TRUE(testsupport::ReadFile(first.stored) == firmware);
    EXPECT_TRUE(testsupport::ReadFile(second.stored) == firmware);
    EXPECT_TRUE(fwloader.Err().empty()) << fwloader.Err();

    const std::vector<QJsonObject> objects = JsonLines(fwloader.Out());
    for (const QJsonObject& object : objects) {
        EXPECT_TRUE(object.contains(QStringLiteral("event")));
        EXPECT_TRUE(object.contains(QStringLiteral("port")));
    }
    // For each port, the order of distinct steps is checked on that port's lines alone, since two
    // uploads running in parallel interleave their lines.
    for (const std::string& port : {first.simulator.Link(), second.simulator.Link()}) {
        std::vector<std::string> events;
        for (const QJsonObject& object : objects)
            if (object[QStringLiteral("port")].toString() == Q(port)) {
                const std::string event = object[QStringLiteral("event")].toString().toStdString();
                // Consecutive repeats collapse into one: waiting, progress, progress, done becomes
                // waiting, progress, done.
                if (events.empty() || events.back() != event)
                    events.push_back(event);
            }
        // The retry is removed wherever it falls, so both ports are held to the same sequence.
        std::erase(events, "retry");
        EXPECT_EQ(events, (std::vector<std::string>{"waiting", "connected", "handshake", "start", "progress", "done"}))
            << port;
    }
    const auto done = Events(objects, "done");
    ASSERT_EQ(done.size(), 2u);
    for (const QJsonObject& d : done) {
        EXPECT_TRUE(d[QStringLiteral("ok")].toBool());
        EXPECT_EQ(d[QStringLiteral("exit_code")].toInt(), 0);
    }
    const auto start = Events(objects, "start");
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start[0][QStringLiteral("size")].toInt(), static_cast<int>(firmware.size()));
    // A SHA-256 digest is 32 bytes; in hex that makes 64 characters.
    EXPECT_EQ(start[0][QStringLiteral("sha256")].toString().size(), 64);
    // The refused first EOT of the second board, with its code and words.
    const auto retry = Events(objects, "retry");
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(retry[0][QStringLiteral("code")].toInt(), -16);
    EXPECT_EQ(retry[0][QStringLiteral("port")].toString(), Q(second.simulator.Link()));
    const auto progress = Events(objects, "progress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back()[QStringLiteral("percent")].toInt(), 100);
}

// --- every exit status from a real cause ---

struct FailureCase {
    const char* name;
    QStringList faults; // the simulator's; empty name list: no simulator at all
    int exitCode;
    const char* said;   // part of the reason on standard error
};

// gtest uses this to print a parameter, so messages show the case name rather than a dump of the
// struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FlashFailure : public FlashCommand, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FlashFailure, EndsWithItsExitStatusAndSaysWhy)
{
    Board board;
    std::string error;
    ASSERT_TRUE(board.Start(GetParam().faults, error)) << error;

    Fwloader fwloader({"--flash", Q(firmwarePath), "--port", Q(board.simulator.Link())});

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), GetParam().exitCode) << fwloader.Diagnostics();
    EXPECT_NE(fwloader.Err().find(GetParam().said), std::string::npos) << fwloader.Diagnostics();
    // A failed upload leaves no stored file behind.
    EXPECT_FALSE(QFile::exists(Q(board.stored)));
}

// The third argument names each instance after its case, for example
// Simulator/FlashFailure.EndsWithItsExitStatusAndSaysWhy/boot_loader_cancels.
INSTANTIATE_TEST_SUITE_P(
    Simulator, FlashFailure,
    ::testing::Values(FailureCase{"boot_loader_cancels", {"--cancel"}, 1, "The boot loader cancelled the upload."},
                      FailureCase{"garbled_reply", {"--garbage"}, 1, "does not fit the transfer"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    QStringList arguments; // "FW" stands for a usable firmware file, "DIR" for a folder
    int exitCode;
    const char* said;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class FlashRefused : public FlashCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(FlashRefused, BeforeAnyBoardIsTouched)
{
    QStringList arguments;
    for (const QString& a : GetParam().arguments)
        arguments << (a == "FW" ? Q(firmwarePath) : a == "DIR" ? files.path() : a);

    Fwloader fwloader(arguments);

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), GetParam().exitCode) << fwloader.Diagnostics();
    // Both streams are searched, since the case table does not say which one each message uses.
    EXPECT_NE((fwloader.Out() + fwloader.Err()).find(GetParam().said), std::string::npos) << fwloader.Diagnostics();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, FlashRefused,
    ::testing::Values(UsageCase{"no_port", {"--flash", "FW"}, 2, "--port"},
                      UsageCase{"unknown_option", {"--flash", "FW", "--port", "/dev/null", "--baud", "9600"}, 2,
                                "Usage:"},
                      UsageCase{"bad_wait", {"--flash", "FW", "--port", "/dev/null", "--wait", "soon"}, 2, "--wait"},
                      UsageCase{"missing_firmware", {"--flash", "/nonexistent/fw.fcu", "--port", "/dev/null"}, 3,
                                "does not exist"},
                      UsageCase{"firmware_is_a_directory", {"--flash", "DIR", "--port", "/dev/null"}, 3,
                                "is a directory"},
                      UsageCase{"port_never_appears", {"--flash", "FW", "--port", "/dev/fwloader-no-such-port",
                                                       "--wait", "1"}, 4, "did not appear within 1 s"},
                      UsageCase{"help_without_display", {"--help"}, 0, "Exit status:"},
                      UsageCase{"version_without_display", {"--version"}, 0, "fwloader"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pty is a line that exists but has nothing on its far end, so no greeting ever comes and the
// 1 s wait runs out.
TEST_F(FlashCommand, LineWithoutABootLoaderEndsWithNoGreeting)
{
    int master = -1, slave = -1;
    char name[256] = {};
    // name receives the slave's path, which fwloader opens as its port.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);

    Fwloader fwloader({"--flash", Q(firmwarePath), "--port", QString::fromLatin1(name), "--wait", "1"});

    // The master stays open until fwloader has exited, so the line is not hung up while fwloader
    // waits for a greeting.
    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    ::close(master);
    ::close(slave);
    EXPECT_EQ(fwloader.ExitCode(), 5) << fwloader.Diagnostics();
    EXPECT_NE(fwloader.Err().find("No boot loader greeting"), std::string::npos) << fwloader.Diagnostics();
}

// A boot loader that falls silent at the first data block keeps the upload
// waiting: the moment to pull its plug, or to press Ctrl-C.
TEST_F(FlashCommand, BootLoaderGoneMidUploadIsALostLink)
{
    // Held on the heap so the simulator can be stopped mid-test by reset(), not at scope end.
    auto board = std::make_unique<Board>();
    std::string error;
    ASSERT_TRUE(board->Start({"--silent"}, error)) << error;
    Fwloader fwloader({"--flash", Q(firmwarePath), "--json", "--port", Q(board->simulator.Link())});
    // The start event means the upload has begun, so stopping the simulator now cuts it off
    // mid-transfer.
    ASSERT_TRUE(fwloader.WaitForOutput("\"event\":\"start\"")) << fwloader.Diagnostics();

    // The destructor sends SIGTERM, and the simulator closes its end of the line.
    board.reset();

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), 6) << fwloader.Diagnostics();
    // Even a lost link still ends with one done event, which reports the failure.
    const auto done = Events(JsonLines(fwloader.Out()), "done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0][QStringLiteral("ok")].toBool());
    EXPECT_NE(done[0][QStringLiteral("message")].toString().indexOf(QStringLiteral("was disconnected")), -1);
}

TEST_F(FlashCommand, InterruptCancelsEveryBoardMidUploadAndReportsNoSuccess)
{
    Board first, second;
    std::string error;
    ASSERT_TRUE(first.Start({"--silent"}, error)) << error;
    ASSERT_TRUE(second.Start({"--silent"}, error)) << error;
    Fwloader fwloader({"--flash", Q(firmwarePath), "--json", "--port", Q(first.simulator.Link()), "--port",
                       Q(second.simulator.Link())});
    // Both uploads must have started, so the interrupt lands while both are in progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(fwloader.Out(), "\"event\":\"start\"") == 2; },
                                RunDeadlineMs))
        << fwloader.Diagnostics();

    fwloader.Signal(SIGINT);

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), 130) << fwloader.Diagnostics();
    const auto done = Events(JsonLines(fwloader.Out()), "done");
    ASSERT_EQ(done.size(), 2u);
    for (const QJsonObject& d : done) {
        EXPECT_FALSE(d[QStringLiteral("ok")].toBool());
        EXPECT_EQ(d[QStringLiteral("exit_code")].toInt(), 130);
    }
    // Both boot loaders heard the cancel and gave up on the upload.
    for (Board* board : {&first, &second}) {
        // These simulators ran without --once, so exiting on their own here is part of the check.
        ASSERT_TRUE(board->simulator.WaitForExit(30s)) << board->simulator.Output();
        EXPECT_NE(board->simulator.Output().find("cancelled by the sender"), std::string::npos)
            << board->simulator.Output();
    }
}

// --- production ---

TEST_F(FlashCommand, LoopFlashesBoardAfterBoardOnOnePortAndCountsThem)
{
    // The link lives in this folder, so that each board in turn can take it.
    QTemporaryDir linkFolder;
    const std::string link = linkFolder.filePath(QStringLiteral("board")).toStdString();
    // The boards stay alive until the test ends, so each one's folder and stored file remain
    // readable after its pass.
    std::vector<std::unique_ptr<Board>> boards;
    std::string error;
    boards.push_back(std::make_unique<Board>());
    ASSERT_TRUE(boards.back()->Start({"--link", Q(link)}, error)) << error;

    Fwloader fwloader({"--flash", Q(firmwarePath), "--loop", "--port", Q(link)});
    // Each pass waits for the current board to exit after its single upload and checks what it
    // stored. Unless it was the third board, it then starts the next one on the same link path,
    // where fwloader in loop mode finds it.
    for (int board = 1; board <= 3; ++board) {
        ASSERT_TRUE(boards.back()->simulator.WaitForExit(std::chrono::milliseconds(RunDeadlineMs)))
            << fwloader.Diagnostics();
        ASSERT_EQ(boards.back()->simulator.ExitCode(), 0) << boards.back()->simulator.Output();
        EXPECT_TRUE(testsupport::ReadFile(boards.back()->stored) == firmware) << "board " << board;
        if (board < 3) {
            boards.push_back(std::make_unique<Board>());
            ASSERT_TRUE(boards.back()->Start({"--link", Q(link)}, error)) << error;
        }
    }
    // The third board's result is printed before it is interrupted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(fwloader.Out(), "done in") == 3; }, RunDeadlineMs))
        << fwloader.Diagnostics();

    // Only the interrupt ends the loop; the expected status is still 0, with a summary of the
    // three boards.
    fwloader.Signal(SIGINT);

    ASSERT_TRUE(fwloader.WaitForExit()) << fwloader.Diagnostics();
    EXPECT_EQ(fwloader.ExitCode(), 0) << fwloader.Diagnostics();
    EXPECT_NE(fwloader.Out().find("3 boards flashed, 0 failed"), std::string::npos) << fwloader.Diagnostics();
}

// --- a terminal ---

TEST_F(FlashCommand, OnATerminalTheProgressLineIsRedrawnInPlace)
{
    Board board;
    std::string error;
    ASSERT_TRUE(board.Start({}, error)) << error;
    int master = -1, slave = -1;
    // Only the descriptors are needed; the slave is handed to the child directly, not opened by
    // path.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    // The modifier runs in the child between fork and exec, so fwloader's standard output is the
    // pty slave while standard error stays on QProcess's pipe.
    process.setChildProcessModifier([slave] { dup2(slave, STDOUT_FILENO); });
    process.start(QStringLiteral(FWLOADER_PATH), {"--flash", Q(firmwarePath), "--port", Q(board.simulator.Link())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, RunDeadlineMs));
    ::close(slave);
    // Closing the parent's copy of the slave leaves no open slave once the child is gone, so
    // reading the master ends after the buffered output.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    std::string screen;
    // Non-blocking, so the drain below stops when no data is left and never waits for more.
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0)
        screen.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    // ESC[1A moves the cursor up one line, \r returns it to the first column, and ESC[J clears to
    // the end of the screen.
    EXPECT_NE(screen.find("\x1b[1A\r\x1b[J"), std::string::npos) << screen; // back up over the progress line
    EXPECT_NE(screen.find("100%"), std::string::npos) << screen;
}

} // namespace
