// How quickly the console notices an unplugged adapter and how quickly it is
// live again when the adapter comes back, and what waiting for it costs.
// Targets: the loss shown within 200 ms; waiting under 0.5 % of one core.
//
// The window is connected to a pseudo-terminal behind a fixed path, as the
// simulator makes one; unplugging closes the controller's end, plugging back in
// puts a new pseudo-terminal behind the same path. The port list scans the
// system's real serial ports while it waits, as it does for a user.
#include "ConsoleFrame.h"
#include "ConsoleSession.h"
#include "CpuTime.h"
#include "Messages.h"
#include "PtyPair.h"
#include "TelemetryFrame.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> AttitudeFrames(int count)
{
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < count; ++i) {
        protocol::TelemetryFrame frame = protocol::TelemetryFrame::OfType(0xA0);
        frame.setWord(0, static_cast<std::uint16_t>(18000 + i % 500));
        stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return stream;
}

// Runs the event loop until the condition holds; false after 10 s.
template <typename Condition>
bool RunUntil(Condition condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A controller behind a fixed path that streams telemetry, and can be pulled
// out and plugged back in.
class Controller {
public:
    Controller() { linkPath_ = folder_.filePath(QStringLiteral("controller")); }
    ~Controller() { Unplug(); }

    std::string Path() const { return linkPath_.toStdString(); }

    void PlugIn()
    {
        pty_ = std::make_unique<serialtest::PtyPair>();
        QFile::remove(linkPath_);
        QFile::link(QString::fromStdString(pty_->slavePath()), linkPath_);
        streaming_ = true;
        streamer_ = std::thread([this] {
            const auto frames = AttitudeFrames(12);
            while (streaming_) {
                pty_->writeMaster(frames); // about a 10 ms tick's worth
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    // Returns the moment the controller's end closed.
    Clock::time_point Unplug()
    {
        streaming_ = false;
        if (streamer_.joinable())
            streamer_.join();
        pty_.reset();
        return Clock::now();
    }

private:
    QTemporaryDir folder_;
    QString linkPath_;
    std::unique_ptr<serialtest::PtyPair> pty_;
    std::thread streamer_;
    std::atomic<bool> streaming_{false};
};

struct ConnectedFrame {
    ConnectedFrame()
    {
        controller.PlugIn();
        session = std::make_unique<console::ConsoleSession>(serial::PortDiscovery({controller.Path()}));
        frame = std::make_unique<console::ConsoleFrame>(*session);
        frame->show();
        RunUntil([&] { return frame->Form1->bsSkinComboBox1->Count() > 0; });
        frame->Form1->bsSkinButton2Click(nullptr);
    }
    ~ConnectedFrame()
    {
        frame->Form1->Link->Disconnect();
        frame.reset();
    }
    console::ConsoleLink& Link() { return *frame->Form1->Link; }
    bool Shown(console::LinkState state) { return RunUntil([&] { return Link().State() == state; }); }
    // Live again: a frame arrived since the loss, so the fields are no longer greyed.
    bool Live() { return RunUntil([&] { return !frame->Form1->bsSkinEdit1->Stale(); }); }

    platform::MessageCapture noBoxes;
    Controller controller;
    std::unique_ptr<console::ConsoleSession> session;
    std::unique_ptr<console::ConsoleFrame> frame;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// From the controller's end closing to the window showing the link lost (the
// caption back at Connect, the values greyed, the status bar naming the port).
void BM_UnplugToLinkLostShown(benchmark::State& state)
{
    ConnectedFrame window;
    std::vector<double> delays;
    for (auto _ : state) {
        if (!window.Live()) {
            state.SkipWithError("no live values");
            return;
        }
        const Clock::time_point unplugged = window.controller.Unplug();
        if (!window.Shown(console::LinkState::Lost)) {
            state.SkipWithError("the loss was not noticed");
            return;
        }
        delays.push_back(Milliseconds(Clock::now() - unplugged));
        state.PauseTiming();
        window.controller.PlugIn();
        window.Shown(console::LinkState::Connected);
        state.ResumeTiming();
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median ms"] = delays[delays.size() / 2];
    state.counters["max ms"] = delays.back();
}
BENCHMARK(BM_UnplugToLinkLostShown)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the controller plugged back in to live values, without a click. The
// link looks for its port once a second, so this is up to a second by design.
void BM_ReplugToLiveValues(benchmark::State& state)
{
    ConnectedFrame window;
    std::vector<double> delays;
    for (auto _ : state) {
        state.PauseTiming();
        window.Live();
        window.controller.Unplug();
        window.Shown(console::LinkState::Lost);
        state.ResumeTiming();
        const Clock::time_point back = Clock::now();
        window.controller.PlugIn();
        if (!window.Live()) {
            state.SkipWithError("did not come back");
            return;
        }
        delays.push_back(Milliseconds(Clock::now() - back));
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median ms"] = delays[delays.size() / 2];
    state.counters["max ms"] = delays.back();
}
BENCHMARK(BM_ReplugToLiveValues)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole process's CPU share over ten seconds of waiting for a lost port
// (the port list scanning the system once a second, the link trying its port).
void BM_WaitingForALostPort(benchmark::State& state)
{
    ConnectedFrame window;
    window.Live();
    window.controller.Unplug();
    window.Shown(console::LinkState::Lost);
    for (auto _ : state) {
        const double cpuBefore = benchsupport::ProcessCpuSeconds();
        const auto wallBefore = Clock::now();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        state.counters["cpu % of one core"] = 100.0 * (benchsupport::ProcessCpuSeconds() - cpuBefore) / wall;
    }
}
BENCHMARK(BM_WaitingForALostPort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    platform::ApplyLook(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
