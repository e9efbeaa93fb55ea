// What recording, replay and export cost.
//
// - Recording at the full line rate (1280 frames/s: 115200 bit/s, 9-byte frames,
//   10 bits a byte), a read of 115 bytes every 10 ms as the console's port
//   delivers them: the CPU share of the whole process (appending thread and
//   writing thread) beyond that of the same paced loop without a recording.
//   Target: under 0.5 % of one core. Also the longest single append, which is
//   what the GUI thread could ever wait, and how many times the line rate the
//   writer keeps up with.
// - Replay at 10×: how far each delivery lags behind its recorded time scaled
//   by the speed, and how often the replay wakes. Target: lag under 20 ms.
// - CSV export: frames per second, and the time an hour at the line rate
//   (4.6 million frames) would take. Target: under 10 s.
#include "CpuTime.h"
#include "LineRateStreams.h"
#include "RecordingWriter.h"
#include "TestFiles.h"
#include "ReplaySource.h"
#include "TelemetryCsv.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchsupport::LineRateFramesPerSecond;
using benchsupport::SimulatedFlightStream;
using Clock = std::chrono::steady_clock;
using testsupport::TempDir;

constexpr std::size_t kBytesPerRead = 115; // a 10 ms tick's worth at the line rate
constexpr auto kReadInterval = std::chrono::milliseconds(10);

recording::RecordingHeader BenchHeader()
{
    recording::RecordingHeader header;
    header.portName = "/dev/ttyUSB0";
    header.programVersion = "recording bench";
    return header;
}

// A recording of the stream, a read every 10 ms.
void WriteRecording(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream)
{
    recording::RecordingWriter writer(path, BenchHeader(), 0);
    std::int64_t time = 0;
    for (std::size_t at = 0; at < stream.size(); at += kBytesPerRead, time += 10'000)
        writer.AppendData(time, std::span(stream).subspan(at, std::min(kBytesPerRead, stream.size() - at)));
}

// Calls `onRead` every 10 ms for `seconds`, on time as a tick would.
template <typename OnRead>
double PacedReads(double seconds, OnRead onRead)
{
    const auto start = Clock::now();
    auto next = start;
    for (std::size_t read = 0; read < std::size_t(seconds * 100); ++read) {
        std::this_thread::sleep_until(next);
        onRead(read);
        next += kReadInterval;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RecordingAtLineRate(benchmark::State& state)
{
    TempDir dir;
    const double seconds = 8.0;
    const auto stream = SimulatedFlightStream(std::size_t(LineRateFramesPerSecond * (seconds + 1)));
    const auto read = [&stream](std::size_t index) {
        return std::span(stream).subspan(index * kBytesPerRead, kBytesPerRead);
    };
    for (auto _ : state) {
        double cpuBefore = benchsupport::ProcessCpuSeconds();
        std::size_t sink = 0;
        double wall = PacedReads(seconds, [&](std::size_t i) { sink += read(i)[0]; });
        const double baseline = (benchsupport::ProcessCpuSeconds() - cpuBefore) / wall;
        benchmark::DoNotOptimize(sink);

        recording::RecordingWriter writer(dir / "bench.nvlog", BenchHeader(), recording::MonotonicNowUs());
        double longestAppend = 0;
        cpuBefore = benchsupport::ProcessCpuSeconds();
        wall = PacedReads(seconds, [&](std::size_t i) {
            const auto before = Clock::now();
            writer.AppendData(recording::MonotonicNowUs(), read(i));
            longestAppend = std::max(longestAppend, std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        });
        writer.Stop();
        const double share = (benchsupport::ProcessCpuSeconds() - cpuBefore) / wall;
        state.counters["recording cpu % of one core"] = 100.0 * (share - baseline);
        state.counters["paced loop alone cpu %"] = 100.0 * baseline;
        state.counters["longest append us"] = longestAppend;
        state.counters["file MB"] = double(writer.bytesWritten()) / 1e6;
    }
}
BENCHMARK(BM_RecordingAtLineRate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten minutes of reads appended as fast as one thread can, then written out:
// how many times the line rate the writer keeps up with, losing nothing.
void BM_WriterKeepsUp(benchmark::State& state)
{
    TempDir dir;
    const double recordedSeconds = 600;
    const auto stream = SimulatedFlightStream(13 * 100);
    const auto reads = std::size_t(recordedSeconds * 100);
    for (auto _ : state) {
        const auto start = Clock::now();
        recording::RecordingWriter writer(dir / "keeps-up.nvlog", BenchHeader(), 0);
        std::size_t at = 0;
        for (std::size_t read = 0; read < reads; ++read) {
            writer.AppendData(std::int64_t(read) * 10'000, std::span(stream).subspan(at, kBytesPerRead));
            at = (at + kBytesPerRead) % (stream.size() - kBytesPerRead);
        }
        writer.Stop();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (writer.failed()) {
            state.SkipWithError(writer.error().c_str());
            return;
        }
        state.counters["x line rate"] = recordedSeconds / wall;
        state.counters["file MB"] = double(writer.bytesWritten()) / 1e6;
    }
}
BENCHMARK(BM_WriterKeepsUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayLagAt10x(benchmark::State& state)
{
    TempDir dir;
    const double recordedSeconds = 30.0;
    const auto path = dir / "replay.nvlog";
    WriteRecording(path, SimulatedFlightStream(std::size_t(LineRateFramesPerSecond * recordedSeconds)));
    for (auto _ : state) {
        recording::ReplaySource replay(path);
        std::vector<double> lagsMs;
        std::size_t wakes = 0;
        Clock::time_point start{};
        Clock::time_point lastDelivery{};
        replay.setDataSink([&](std::int64_t timeUs, std::span<const std::uint8_t>) {
            const auto now = Clock::now();
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double, std::micro>(double(timeUs) / 10.0));
            lagsMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
            // Deliveries within a quarter millisecond of each other came from one wake.
            if (now - lastDelivery > std::chrono::microseconds(250))
                ++wakes;
            lastDelivery = now;
        });
        QEventLoop loop;
        QObject::connect(&replay, &recording::ReplaySource::finished, &loop, &QEventLoop::quit);
        replay.setSpeed(10);
        const double cpuBefore = benchsupport::ProcessCpuSeconds();
        start = Clock::now();
        replay.start();
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = benchsupport::ProcessCpuSeconds() - cpuBefore;
        std::sort(lagsMs.begin(), lagsMs.end());
        state.counters["lag max ms"] = lagsMs.back();
        state.counters["lag p99 ms"] = lagsMs[lagsMs.size() * 99 / 100];
        state.counters["lag median ms"] = lagsMs[lagsMs.size() / 2];
        state.counters["wakes/s"] = double(wakes) / wall;
        state.counters["cpu % of one core"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_ReplayLagAt10x)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportCsv(benchmark::State& state)
{
    TempDir dir;
    const std::size_t frames = std::size_t(LineRateFramesPerSecond * 360); // six minutes
    const auto path = dir / "export.nvlog";
    WriteRecording(path, SimulatedFlightStream(frames));
    std::uint64_t exported = 0;
    const auto start = Clock::now();
    for (auto _ : state)
        exported += console::ExportTelemetryCsvFile(path, dir / "export.csv").frames;
    const double framesPerSecond = double(exported) / std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["frames/s"] = framesPerSecond;
    state.counters["s for an hour (4.6 M frames)"] = 4.6e6 / framesPerSecond;
    state.counters["csv MB"] = double(std::filesystem::file_size(dir / "export.csv")) / 1e6;
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
