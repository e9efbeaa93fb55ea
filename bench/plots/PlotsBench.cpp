// What the plots window costs flightdesk: the CPU share of the connected
// console at the full line rate (1280 frames/s through a real pseudo-terminal,
// every quantity of every frame moving), without and with the plots window open
// with all its series on, and the memory after ten minutes of the 60 s window.
// Targets: under 10 % of one core with the plots open, under 80 MB.
//
// It draws on a private Xvfb with Qt's xcb platform when Xvfb is installed (the
// cost of a real display server's round trips and pixel transfers included),
// and on the offscreen platform otherwise; the report's context says which.
// --platform=offscreen or --platform=xcb forces one.
#include "ConsoleFrame.h"
#include "ConsoleLink.h"
#include "ConsoleSession.h"
#include "CpuTime.h"
#include "LineRateStreams.h"
#include "MainWindow.h"
#include "PlotsFeed.h"
#include "Messages.h"
#include "PlotRow.h"
#include "PlotsWindow.h"
#include "PtyPair.h"
#include "RepeatedRuns.h"
#include "StripChart.h"
#include "TelemetryCodec.h"
#include "TelemetryDecoder.h"
#include "TelemetryFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using benchsupport::EverythingMovesStream;
using benchsupport::LineRateFramesPerSecond;
using benchsupport::ProcessCpuSeconds;
using benchsupport::ThreadCpuSeconds;

namespace {

// Resident and peak resident memory of the process, MB.
std::pair<double, double> ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    return {rss, peak};
}

// flightdesk as it runs: the console's window, and the plots window opened as
// View → Plots opens it, fed by the console link.
struct Flightdesk {
    explicit Flightdesk(bool plotsOpen)
        : session(serial::PortDiscovery({}, [] { return std::vector<std::string>{}; })), frame(session)
    {
        frame.show();
        if (plotsOpen) {
            plots = console::ShowPlotsWindow(*frame.Form1->Link, &frame);
            // The fifth plot's largest choice: all eight motors.
            plots->Row(plots::PlotsWindow::RowCount - 1)->choice()->setCurrentIndex(3);
        }
        QCoreApplication::processEvents();
    }
    int Redraws() const { return plots ? plots->Row(0)->chart()->redrawCount() : 0; }

    console::ConsoleSession session;
    console::ConsoleFrame frame;
    plots::PlotsWindow* plots = nullptr;
};

void RunEventLoopFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

enum Plots { PlotsClosed = 0, PlotsOpen = 1 };

// The console connected to a pty while another thread plays the controller at
// the line rate: the CPU time of the window's thread, and of the whole process
// less the controller's thread, over the wall time.
void BM_ConsoleAtLineRate(benchmark::State& state)
{
    platform::MessageCapture noBoxes;
    serialtest::PtyPair pty;
    Flightdesk app(state.range(0) == PlotsOpen);
    console::TForm1& form = *app.frame.Form1;
    app.session.Ports.SetDiscovery(
        serial::PortDiscovery({pty.slavePath()}, [] { return std::vector<std::string>{}; }));
    form.bsSkinButton1Click(nullptr);
    form.bsSkinButton2Click(nullptr);
    if (!form.Comm1->PortOpen()) {
        state.SkipWithError("the pty did not open");
        return;
    }
    state.SetLabel(state.range(0) == PlotsOpen ? "plots open, 20 curves" : "plots closed");
    const double warmUpSeconds = 1.0;
    const double seconds = 6.0;
    const int frameCount = int(LineRateFramesPerSecond * (warmUpSeconds + seconds + 1)) + 13;
    const std::vector<std::uint8_t> stream = EverythingMovesStream(frameCount);
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::atomic<double> controllerCpu{0};
        std::atomic<bool> measuring{false};
        std::thread controller([&] {
            const auto start = std::chrono::steady_clock::now();
            std::size_t sentFrames = 0;
            double cpuAtStart = 0;
            while (!done) {
                if (measuring && cpuAtStart == 0)
                    cpuAtStart = ThreadCpuSeconds();
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const std::size_t due = std::min(stream.size() / 9, std::size_t(elapsed * LineRateFramesPerSecond));
                if (due > sentFrames) {
                    pty.writeMaster({stream.begin() + 9 * sentFrames, stream.begin() + 9 * due});
                    sentFrames = due;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            controllerCpu = ThreadCpuSeconds() - cpuAtStart;
        });
        RunEventLoopFor(warmUpSeconds);
        const int redrawsBefore = app.Redraws();
        measuring = true;
        const double threadBefore = ThreadCpuSeconds();
        const double processBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        RunEventLoopFor(seconds);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double thread = ThreadCpuSeconds() - threadBefore;
        const double process = ProcessCpuSeconds() - processBefore;
        done = true;
        controller.join();
        state.counters["cpu % GUI thread"] = 100.0 * thread / wall;
        state.counters["cpu % flightdesk"] = 100.0 * (process - controllerCpu) / wall;
        state.counters["plot redraws/s"] = (app.Redraws() - redrawsBefore) / wall;
    }
    form.bsSkinButton2Click(nullptr);
    state.counters["peak RSS MB"] = ResidentMb().second;
}
BENCHMARK(BM_ConsoleAtLineRate)
    ->Arg(PlotsClosed)
    ->Arg(PlotsOpen)
    ->Apply(benchsupport::MedianOfThreeRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One second of flight at the line rate drawn by the plots window alone, all
// its series on, with the redraws a live second has (RedrawsPerSecond): the
// CPU time of that work, without the event loop's waiting and the console's
// own display. On a shared machine this is the steadier figure.
void BM_OneSecondOfFlightPlotted(benchmark::State& state)
{
    plots::PlotsWindow window;
    window.show(); // fed directly: no console, no link
    window.Row(plots::PlotsWindow::RowCount - 1)->choice()->setCurrentIndex(3); // eight motors
    QCoreApplication::processEvents();
    protocol::TelemetryDecoder decoder;
    const int framesPerSecond = int(LineRateFramesPerSecond);
    const std::vector<std::uint8_t> stream = EverythingMovesStream(framesPerSecond * 11);
    const std::int64_t frameUs = std::int64_t(1e6 / LineRateFramesPerSecond);
    const int framesPerRedraw = framesPerSecond / plots::PlotsWindow::RedrawsPerSecond;
    plots::StripChart* chart = window.Row(0)->chart();
    std::int64_t timeUs = 0;
    std::size_t next = 0;
    // Plays the next `seconds` of the stream, waiting after each redraw's worth of
    // frames until the window has drawn them.
    auto play = [&](int seconds) {
        int frames = 0;
        for (; next < stream.size() && frames < framesPerSecond * seconds; ++next)
            decoder.push(stream[next], [&](const protocol::Telemetry& t) {
                window.AddFrame(timeUs += frameUs, t);
                if (++frames % framesPerRedraw == 0) {
                    const int drawn = chart->redrawCount();
                    while (chart->redrawCount() == drawn)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            });
        if (next >= stream.size())
            next = 0;
    };
    play(10); // a full 10 s window first
    double cpu = 0;
    for (auto _ : state) {
        const double before = ThreadCpuSeconds();
        play(1);
        cpu += ThreadCpuSeconds() - before;
    }
    state.counters["cpu % of one core"] = 100.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_OneSecondOfFlightPlotted)->Unit(benchmark::kMillisecond)->MinTime(3);

// Ten minutes of the line rate through the console link to the console window
// and the plots window (60 s window, every series buffered), fed faster than
// real time as a replay feeds it: a tick's worth of frames at a time, with the
// times they would have arrived at, the event loop running after each, so the
// plots redraw as they do live (paced by the wall clock, thus with more frames
// between two redraws than live). Memory depends on how many samples are held,
// not on how fast they came, so the figure stands for ten real minutes.
void BM_MemoryAfterTenMinutesOfTheLongestWindow(benchmark::State& state)
{
    Flightdesk app(true);
    app.plots->SetTimeWindowSeconds(60);
    console::ConsoleLink& link = *app.frame.Form1->Link;
    const int framesPerTick = 12;
    const std::vector<std::uint8_t> minute = EverythingMovesStream(int(LineRateFramesPerSecond * 60));
    const std::size_t tickBytes = framesPerTick * protocol::kTelemetryFrameSize;
    const std::int64_t tickUs = std::int64_t(framesPerTick * 1e6 / LineRateFramesPerSecond);
    for (auto _ : state) {
        std::int64_t timeUs = 0;
        double rssAfterOneMinute = 0;
        for (int m = 0; m < 10; ++m) {
            for (std::size_t at = 0; at < minute.size(); at += tickBytes) {
                link.Feed(timeUs += tickUs, std::span(minute).subspan(at, std::min(tickBytes, minute.size() - at)));
                QCoreApplication::processEvents();
            }
            if (m == 0)
                rssAfterOneMinute = ResidentMb().first;
        }
        const auto [rss, peak] = ResidentMb();
        state.counters["RSS after 1 min MB"] = rssAfterOneMinute;
        state.counters["RSS after 10 min MB"] = rss;
        state.counters["peak RSS MB"] = peak;
    }
}
BENCHMARK(BM_MemoryAfterTenMinutesOfTheLongestWindow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
