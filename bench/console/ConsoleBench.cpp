// How much the live display costs: frames per second through decode and display
// update, and the CPU share and memory of a connected window fed at the full
// line rate of 1280 frames/s (115200 bit/s, 9-byte frames, 10 bits a byte)
// through a real pseudo-terminal. Targets: under 5 % of one core, under 60 MB.
// It draws on a private Xvfb with Qt's xcb platform when Xvfb is installed, on
// the offscreen platform otherwise (the report's context says which);
// --platform=offscreen or --platform=xcb forces one.
// The window is fed two streams: flight as the simulator plays it (settings echoes
// steady, the airframe tile unchanged), and a harsher one in which every quantity
// of every frame moves.
#include "ConsoleFrame.h"
#include "ConsoleSession.h"
#include "CpuTime.h"
#include "MainWindow.h"
#include "Messages.h"
#include "FieldPainter.h"
#include "LineRateStreams.h"
#include "PaintCounter.h"
#include "PaintPacer.h"
#include "PtyPair.h"
#include "RepeatedRuns.h"
#include "TelemetryDisplay.h"
#include "TelemetryFrame.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>
#include <thread>

using benchsupport::EverythingMovesStream;
using benchsupport::LineRateFramesPerSecond;
using benchsupport::SimulatedFlightStream;
using benchsupport::ThreadCpuSeconds;
using consoletest::PaintCounter;

namespace {

enum StreamKind { SimulatedFlight = 0, EverythingMoves = 1 };


// flightdesk's window as it runs: the console frame around Form1.
struct Window {
    Window()
        : session(serial::PortDiscovery({}, [] { return std::vector<std::string>{}; })), frame(session),
          form(*frame.Form1)
    {
        frame.show();
        QCoreApplication::processEvents();
    }
    // What paints the read-only value fields, and the gauges and instruments with them.
    QWidget* ValueFields() { return form.findChild<platform::TFieldPainter*>(); }
    void TakeOffPaintPacer()
    {
        for (auto* pacer : form.findChildren<platform::TPaintPacer*>()) {
            form.removeEventFilter(pacer);
            frame.removeEventFilter(pacer);
        }
    }
    console::ConsoleSession session;
    console::ConsoleFrame frame;
    console::TForm1& form;
};

// Decodes and shows `stream`, painting after every `framesPerPaint` frames, and
// returns how many frames it showed. The window's paint pacer must be off
// (TakeOffPaintPacer): this loop runs far faster than the line rate, and the
// pacer would leave most of its paints out.
std::int64_t ShowStream(Window& window, const std::vector<std::uint8_t>& stream, int framesPerPaint)
{
    std::int64_t frames = 0;
    for (const std::uint8_t byte : stream)
        window.session.Decoder.push(byte, [&](const protocol::Telemetry& t) {
            console::ShowTelemetry(window.form, t);
            if (++frames % framesPerPaint == 0)
                QCoreApplication::processEvents();
        });
    return frames;
}

// Decode and show, painting once per 12 frames as the 10 ms tick would.
void BM_DecodeAndDisplay(benchmark::State& state)
{
    Window window;
    window.TakeOffPaintPacer();
    const std::vector<std::uint8_t> stream = EverythingMovesStream(13 * 240);
    std::int64_t frames = 0;
    for (auto _ : state)
        frames += ShowStream(window, stream, 12);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x line rate"] =
        benchmark::Counter(double(frames) / LineRateFramesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndDisplay)->Unit(benchmark::kMillisecond);

// One second of either stream at the line rate, shown and painted as often as
// a connected window paints (one paint per PaintIntervalMs).
// Unlike the connected window below, it leaves out the event loop's waiting and
// the port polling, and times only the work of showing; on a shared machine
// that figure is the steadier of the two.
void BM_OneSecondOfFlightShown(benchmark::State& state)
{
    Window window;
    window.TakeOffPaintPacer();
    const int framesPerPaint = int(LineRateFramesPerSecond * console::TForm1::PaintIntervalMs / 1000);
    const std::size_t oneSecond = std::size_t(LineRateFramesPerSecond);
    const std::vector<std::uint8_t> stream =
        state.range(0) == SimulatedFlight ? SimulatedFlightStream(oneSecond) : EverythingMovesStream(int(oneSecond));
    state.SetLabel(state.range(0) == SimulatedFlight ? "simulated flight" : "every quantity moves");
    ShowStream(window, stream, framesPerPaint); // fills the glyph caches
    PaintCounter fieldPaints(window.ValueFields());
    const double cpuBefore = ThreadCpuSeconds();
    for (auto _ : state)
        ShowStream(window, stream, framesPerPaint);
    // An iteration is one second of flight: its CPU time over that second.
    const double cpuPerSecondOfFlight = (ThreadCpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["cpu % of one core"] = 100.0 * cpuPerSecondOfFlight;
    state.counters["value field paints/s of flight"] = double(fieldPaints.count) / double(state.iterations());
}
BENCHMARK(BM_OneSecondOfFlightShown)->Arg(SimulatedFlight)->Arg(EverythingMoves)->Unit(benchmark::kMillisecond);

// The same second of simulated flight shown back to back, and at the pace of the
// port's 10 ms tick: a tick's frames at a time with the thread asleep in
// between, as a connected window runs; and the ticks alone, nothing shown. The
// CPU time of the window's thread per second of flight. On a virtual machine a
// wake-up is not free, and work that runs alone in one costs several times
// what it costs back to back: the gap between the first two figures is a price
// the connected window pays too, which fewer instructions barely lower.
enum TickPace { BackToBack = 0, AtTickPace = 1, TicksAlone = 2 };

void BM_OneSecondOfFlightInTicks(benchmark::State& state)
{
    Window window;
    window.TakeOffPaintPacer();
    constexpr int tickMs = 10;
    constexpr int ticksPerSecond = 1000 / tickMs;
    const int framesPerTick = int(std::ceil(LineRateFramesPerSecond / ticksPerSecond));
    // A paint at the first tick after the pacer's interval.
    const int ticksPerPaint = (console::TForm1::PaintIntervalMs + tickMs - 1) / tickMs;
    const std::vector<std::uint8_t> stream = SimulatedFlightStream(std::size_t(ticksPerSecond * framesPerTick));
    const std::size_t tickBytes = std::size_t(framesPerTick) * protocol::kTelemetryFrameSize;
    const auto pace = TickPace(state.range(0));
    state.SetLabel(pace == BackToBack ? "back to back" : pace == AtTickPace ? "at the tick's pace" : "ticks alone");
    auto playOneSecond = [&] {
        for (int tick = 0; tick < ticksPerSecond; ++tick) {
            if (pace != TicksAlone) {
                for (const std::uint8_t byte : std::span(stream).subspan(tick * tickBytes, tickBytes))
                    window.session.Decoder.push(
                        byte, [&](const protocol::Telemetry& t) { console::ShowTelemetry(window.form, t); });
                if ((tick + 1) % ticksPerPaint == 0)
                    QCoreApplication::processEvents();
            }
            if (pace != BackToBack)
                std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
        }
    };
    playOneSecond(); // fills the glyph caches
    double cpu = 0;
    for (auto _ : state) {
        const double before = ThreadCpuSeconds();
        playOneSecond();
        cpu += ThreadCpuSeconds() - before;
    }
    state.counters["cpu % of one core"] = 100.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_OneSecondOfFlightInTicks)
    ->Arg(BackToBack)
    ->Arg(AtTickPace)
    ->Arg(TicksAlone)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The window connected to a pty while another thread plays the controller at
// the line rate; the CPU time of the window's thread over the wall time.
void BM_ConnectedWindowAtLineRate(benchmark::State& state)
{
    platform::MessageCapture noBoxes;
    serialtest::PtyPair pty;
    Window window;
    window.session.Ports.SetDiscovery(serial::PortDiscovery({pty.slavePath()}, [] { return std::vector<std::string>{}; }));
    window.form.bsSkinButton1Click(nullptr);
    window.form.bsSkinButton2Click(nullptr);
    if (!window.form.Comm1->PortOpen()) {
        state.SkipWithError("the pty did not open");
        return;
    }
    // The first second fills the glyph caches and the allocator's pools; the
    // share that matters is the steady one after it.
    const double warmUpSeconds = 1.0;
    const double seconds = 6.0;
    const int frameCount = int(LineRateFramesPerSecond * (warmUpSeconds + seconds + 1)) + 13;
    const std::vector<std::uint8_t> stream =
        state.range(0) == SimulatedFlight ? SimulatedFlightStream(std::size_t(frameCount)) : EverythingMovesStream(frameCount);
    state.SetLabel(state.range(0) == SimulatedFlight ? "simulated flight" : "every quantity moves");

    auto runEventLoopFor = [](double s) {
        QEventLoop loop;
        QTimer::singleShot(int(s * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread controller([&] {
            const auto start = std::chrono::steady_clock::now();
            std::size_t sentFrames = 0;
            while (!done) {
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const std::size_t due = std::min(stream.size() / 9, std::size_t(elapsed * LineRateFramesPerSecond));
                if (due > sentFrames) {
                    pty.writeMaster({stream.begin() + 9 * sentFrames, stream.begin() + 9 * due});
                    sentFrames = due;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        runEventLoopFor(warmUpSeconds);
        PaintCounter fieldPaints(window.ValueFields());
        const double cpuBefore = ThreadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        runEventLoopFor(seconds);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = ThreadCpuSeconds() - cpuBefore;
        done = true;
        controller.join();
        state.counters["cpu % of one core"] = 100.0 * cpu / wall;
        state.counters["value field paints/s"] = fieldPaints.count / wall;
    }
    window.form.bsSkinButton2Click(nullptr);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak RSS MB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_ConnectedWindowAtLineRate)
    ->Arg(SimulatedFlight)
    ->Arg(EverythingMoves)
    ->Apply(benchsupport::MedianOfThreeRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
