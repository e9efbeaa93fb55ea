// fwloader beside lrzsz on a real line's pace, in one run: the data phase of a
// 256 KiB upload through a relay paced at 115200 baud (8N1, 11520 bytes a
// second), as a share of the line, for
//   - lrzsz's `sb -k` on the line itself,
//   - fwloader's window (its upload flow, the window's widgets updated),
//   - `fwloader --flash` (the program, without a display),
// each to lrzsz's rb behind a stand-in boot loader that greets with "OK".
// The data phase is timed on the line itself, by the relay, from the first
// 1024-byte block to EOT, so every sender is measured alike. 1024 data bytes
// in a 1029-byte block allow 99.5 %. Five runs, each sender once a run, the
// median reported, and in how many runs both of fwloader's ways beat sb -k.
//
// Then four boards flashed in parallel by one `fwloader --flash` against the
// time of one (target: at most 1.1 times).
#include "MainWindow.h"
#include "Messages.h"
#include "PipedPeer.h"
#include "PtyPair.h"
#include "SenderRig.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace ymodem_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int LineBytesPerSecond = 11520;
constexpr auto Deadline = std::chrono::seconds(300);

// A boot loader's greeting, then rb: "OK" every second until the host's "1",
// the start signal "C", and rb a moment later with its own "C" (the one the
// sender waits for).
std::vector<std::string> BootLoaderThenRb()
{
    return {"/bin/bash", "-c",
            "printf OK; until IFS= read -r -n1 -t1 answer; do printf OK; done; printf C; sleep 1; "
            "exec /usr/bin/rb -b"};
}

// Waits as a program's event loop does, asleep until something happens: a
// loop that spun would take a core from the senders it measures.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds deadline)
{
    const auto end = Clock::now() + deadline;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || Clock::now() >= end)
            loop.quit();
    });
    poll.start(50);
    if (!done())
        loop.exec();
    return done();
}

double Share(std::size_t bytes, double seconds)
{
    return seconds > 0 ? 100.0 * static_cast<double>(bytes) / seconds / LineBytesPerSecond : -1;
}

// lrzsz's sender with its standard input and output on the line.
double LrzszSbShare(const std::vector<uint8_t>& bytes)
{
    PtyPair pty;
    QTemporaryDir source, target;
    const QString path = WriteFile(source, "fw.fcu", bytes);
    PipedPeer rb(pty.master(), {"/usr/bin/rb", "-b"}, target.path().toStdString(), LineBytesPerSecond);
    const pid_t sb = fork();
    if (sb == 0) {
        dup2(pty.slave(), 0);
        dup2(pty.slave(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2); // its progress display
        if (chdir(source.path().toLocal8Bit().constData()) != 0)
            _exit(126);
        execl("/usr/bin/sb", "sb", "-k", "-b", "fw.fcu", static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool done = WaitUntil([&] { return rb.Exited(); }, Deadline);
    kill(sb, SIGKILL);
    waitpid(sb, nullptr, 0);
    if (!done || ReadWholeFile(target.filePath("fw.fcu")) != bytes)
        return -1;
    return Share(bytes.size(), rb.DataPhaseSeconds());
}

double WindowShare(const std::vector<uint8_t>& bytes)
{
    PtyPair pty;
    QTemporaryDir source, target;
    const QString path = WriteFile(source, "fw.fcu", bytes);
    uploader::TForm1 form(serial::PortDiscovery({pty.slavePath()}, [] { return std::vector<std::string>{}; }));
    form.show();
    form.Flow->ChooseFirmware(path.toStdString());
    form.Flow->ConnectClick(nullptr);
    PipedPeer bootLoader(pty.master(), BootLoaderThenRb(), target.path().toStdString(), LineBytesPerSecond);
    if (!WaitUntil([&] { return bootLoader.Exited(); }, Deadline) ||
        ReadWholeFile(target.filePath("fw.fcu")) != bytes)
        return -1;
    return Share(bytes.size(), bootLoader.DataPhaseSeconds());
}

// `fwloader --flash` on `ports` lines, each with its own paced boot loader;
// the line share of the first, and the wall time of the whole run.
struct CommandLineRun {
    double share = -1;
    double seconds = -1;
};

CommandLineRun CommandLine(const std::vector<uint8_t>& bytes, int ports)
{
    QTemporaryDir source;
    const QString path = WriteFile(source, "fw.fcu", bytes);
    std::vector<std::unique_ptr<PtyPair>> lines;
    std::vector<std::unique_ptr<QTemporaryDir>> targets;
    std::vector<std::unique_ptr<PipedPeer>> bootLoaders;
    QStringList arguments{"--flash", path, "-q"};
    for (int i = 0; i < ports; ++i) {
        lines.push_back(std::make_unique<PtyPair>());
        targets.push_back(std::make_unique<QTemporaryDir>());
        arguments << "--port" << QString::fromStdString(lines.back()->slavePath());
    }
    const auto start = Clock::now();
    QProcess fwloader;
    fwloader.start(QStringLiteral(FWLOADER_PATH), arguments);
    for (int i = 0; i < ports; ++i)
        bootLoaders.push_back(std::make_unique<PipedPeer>(lines[i]->master(), BootLoaderThenRb(),
                                                          targets[i]->path().toStdString(), LineBytesPerSecond));
    CommandLineRun run;
    if (!WaitUntil([&] { return fwloader.state() == QProcess::NotRunning; }, Deadline) ||
        fwloader.exitCode() != 0) {
        std::fprintf(stderr, "fwloader --flash: exit status %d\n%s", fwloader.exitCode(),
                     fwloader.readAllStandardError().constData());
        return run;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (int i = 0; i < ports; ++i)
        if (!WaitUntil([&] { return bootLoaders[i]->Exited(); }, Deadline) ||
            ReadWholeFile(targets[i]->filePath("fw.fcu")) != bytes) {
            std::fprintf(stderr, "board %d did not receive the firmware\n", i + 1);
            return CommandLineRun{};
        }
    run.share = Share(bytes.size(), bootLoaders[0]->DataPhaseSeconds());
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void BM_LineShareBesideLrzsz_256KiB_115200(benchmark::State& state)
{
    const auto bytes = TestBytes(256 * 1024);
    std::vector<double> sb, window, commandLine;
    int fwloaderAhead = 0;
    for (auto _ : state) {
        const double a = LrzszSbShare(bytes);
        const double b = WindowShare(bytes);
        const double c = CommandLine(bytes, 1).share;
        if (a < 0 || b < 0 || c < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        sb.push_back(a);
        window.push_back(b);
        commandLine.push_back(c);
        fwloaderAhead += b > a && c > a;
        // Each run on its own line: the load of a shared machine moves them.
        std::fprintf(stderr, "line share: sb -k %.2f %%, window %.2f %%, --flash %.2f %%\n", a, b, c);
        state.SetIterationTime(1);
    }
    // Medians: a run that the machine's load slowed (by half a percent, now and
    // then, for any of the three) says nothing about the sender.
    state.counters["sb_k_pct"] = Median(sb);
    state.counters["window_pct"] = Median(window);
    state.counters["flash_pct"] = Median(commandLine);
    // Runs in which both of fwloader's ways beat sb -k on the same line.
    state.counters["runs_ahead"] = fwloaderAhead;
}
BENCHMARK(BM_LineShareBesideLrzsz_256KiB_115200)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);

void BM_FourBoardsBesideOne_64KiB_115200(benchmark::State& state)
{
    const auto bytes = TestBytes(64 * 1024);
    double one = 0, four = 0;
    for (auto _ : state) {
        const double a = CommandLine(bytes, 1).seconds;
        const double b = CommandLine(bytes, 4).seconds;
        if (a < 0 || b < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        one += a;
        four += b;
        state.SetIterationTime(b);
    }
    state.counters["one_s"] = one / static_cast<double>(state.iterations());
    state.counters["four_s"] = four / static_cast<double>(state.iterations());
    state.counters["four_over_one"] = four / one; // target: at most 1.1
}
BENCHMARK(BM_FourBoardsBesideOne_64KiB_115200)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the window's widgets; offscreen in the benchmark run
    platform::MessageCapture messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
