// The whole path on a real pseudo-terminal: the console's port component reads
// simulated flight, every read is recorded as read; the recording replayed at
// 10× through a decoder gives the frames that were sent, and so does its CSV.
#include "Comm.h"
#include "ControllerSettings.h"
#include "EventLoopWait.h"
#include "FlightModel.h"
#include "Messages.h"
#include "PtyPair.h"
#include "RecordingFiles.h"
#include "RecordingWriter.h"
#include "ReplaySource.h"
#include "TelemetryCodec.h"
#include "TelemetryCsv.h"
#include "TelemetryDecoder.h"

#include <gtest/gtest.h>

using namespace recording;
using namespace recordingtest;
using serialtest::WaitUntil;

namespace {

TEST(RecordFromPty, ARecordedStreamReplaysAndExportsAsTheFramesSent)
{
    serialtest::PtyPair pty;
    platform::MessageCapture messages;
    serial::TComm comm;
    comm.SetDevicePath(pty.slavePath());
    comm.SetBaudRate(115200);
    // Set before the port is opened, together with the path and baud rate.
    comm.SetRThreshold(1);
    comm.SetPortOpen(true);
    ASSERT_TRUE(comm.PortOpen());

    TempDir dir;
    const auto path = dir / "pty.nvlog";
    RecordingHeader header = SomeHeader();
    header.portName = pty.slavePath();
    // The writer's start time and every record's time come from the same MonotonicNowUs clock.
    auto writer = std::make_unique<RecordingWriter>(path, header, MonotonicNowUs());
    writer->AppendEvent(MonotonicNowUs(), EventKind::Connected, pty.slavePath());
    std::size_t received = 0;
    // Each receive callback takes what the port has read and records it as one Data record,
    // unchanged. received counts those bytes for the waits below.
    comm.OnReceiveData = [&](platform::TObject*) {
        const auto bytes = comm.ReadInputByte();
        writer->AppendData(MonotonicNowUs(), bytes);
        received += bytes.size();
    };

    // Two seconds of flight, handed over in pieces no bigger than the
    // component reads in one tick.
    const sim::FlightModel model;
    const auto settings = sim::ControllerSettings().echo();
    std::vector<protocol::Telemetry> sent;
    std::vector<std::uint8_t> stream;
    // 2560 frames at i / 1280.0 make two seconds; the first argument cycles through 0 to 12. sent
    // keeps each frame decoded, for comparing with the replay.
    for (int i = 0; i < 2560; ++i) {
        const auto frame = protocol::EncodeTelemetry(model.sample(std::size_t(i) % 13, i / 1280.0, settings));
        stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
        sent.push_back(*protocol::DecodeTelemetry(frame));
    }
    // Each 1000-byte piece must be read completely before the next is written, so the recording
    // holds the stream in order and the last piece may be shorter.
    for (std::size_t at = 0; at < stream.size(); at += 1000) {
        pty.writeMaster({stream.begin() + at, stream.begin() + std::min(at + 1000, stream.size())});
        ASSERT_TRUE(WaitUntil([&] { return received >= std::min(at + 1000, stream.size()); }));
    }
    // The Disconnected event is appended before the port closes and the writer stops; failed() is
    // only checked after Stop.
    writer->AppendEvent(MonotonicNowUs(), EventKind::Disconnected, pty.slavePath());
    comm.SetPortOpen(false);
    writer->Stop();
    ASSERT_FALSE(writer->failed()) << writer->error();
    // The recorded data bytes must equal every byte written: none lost, none doubled.
    EXPECT_EQ(ScanRecording(path).dataBytes, stream.size());

    ReplaySource replay(path);
    protocol::TelemetryDecoder decoder;
    std::vector<protocol::Telemetry> replayed;
    std::vector<std::string> events;
    replay.setDataSink([&](std::int64_t, std::span<const std::uint8_t> bytes) {
        decoder.push(bytes, [&](const protocol::Telemetry& t) { replayed.push_back(t); });
    });
    replay.setEventSink([&](std::int64_t, EventKind kind, std::string_view port) {
        events.push_back(std::string(KindName(kind)) + " " + std::string(port));
    });
    // At ten times speed, the two recorded seconds play in about 0.2 s, well inside the 30 s wait.
    replay.setSpeed(10);
    replay.start();
    ASSERT_TRUE(WaitUntil([&] { return replay.isFinished(); }, 30000));
    // The decoder is fed the replayed chunks as they come, and must yield exactly the frames sent,
    // in order.
    EXPECT_TRUE(replayed == sent);
    EXPECT_EQ(events, (std::vector<std::string>{"connected " + pty.slavePath(), "disconnected " + pty.slavePath()}));

    // The export reads the recording file itself, not the replay, and must count one row per frame
    // sent.
    const auto exported = console::ExportTelemetryCsvFile(path, dir / "pty.csv");
    EXPECT_EQ(exported.frames, sent.size());
    // No user message may have been raised anywhere along the path.
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
