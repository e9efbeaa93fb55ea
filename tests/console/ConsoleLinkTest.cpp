// The console link without a window: the receive path's counts and its
// listeners, fed as a replay feeds it.
#include "Comm.h"
#include "ConsoleLink.h"
#include "ConsoleWindowFixture.h"

#include <gtest/gtest.h>

namespace consoletest {
namespace {

class LinkWithoutWindow : public ::testing::Test {
protected:
    void Feed(const Bytes& bytes, std::int64_t timeUs = 0) { link.Feed(timeUs, bytes); }

    // Declared before link, which is given both, so they are built first; the port discovery has
    // no named ports and an empty system list.
    console::ConsoleSession session{serial::PortDiscovery({}, [] { return std::vector<std::string>{}; })};
    serial::TComm comm;
    console::ConsoleLink link{session, comm};
};

TEST_F(LinkWithoutWindow, CountsFramesPerTypeAndTheBytesNoFrameUsed)
{
    std::vector<std::uint8_t> seen;
    link.OnFrame = [&](std::int64_t, const protocol::Telemetry& t) { seen.push_back(protocol::TelemetryTypeOf(t)); };
    // The five bytes before the first frame count as discarded; the 0x55 pushed at the end does
    // not.
    Bytes stream{1, 2, 3, 0x55, 0xBB};
    for (const Bytes& frame : {WordsFrame(0xA0, 1, 2, 3), WordsFrame(0xA9, 1, 2, 3), WordsFrame(0xA0, 4, 5, 6)})
        stream.insert(stream.end(), frame.begin(), frame.end());
    stream.push_back(0x55); // the start of a frame still on its way: not discarded yet
    // Frames here are 9 bytes, so the cut at 11 falls inside the first frame; all three frames
    // complete in the second feed, hence lastFrameUs 2000.
    Feed(Bytes(stream.begin(), stream.begin() + 11), 1000);
    Feed(Bytes(stream.begin() + 11, stream.end()), 2000);

    const console::LinkStatistics& counts = link.Statistics();
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0xA0, 0xA9, 0xA0}));
    EXPECT_EQ(counts.frames[0], 2u);
    EXPECT_EQ(counts.frames[9], 1u);
    // bytes counts every byte fed, discarded and pending ones included.
    EXPECT_EQ(counts.bytes, stream.size());
    EXPECT_EQ(counts.discardedBytes, 5u);
    EXPECT_EQ(counts.lastFrameUs, 2000);
}

TEST_F(LinkWithoutWindow, FramesAndBytesReachEveryTapWithTheirTimeUntilRemoved)
{
    std::vector<std::int64_t> frameTimes;
    std::size_t tapped = 0;
    int once = 0;
    const int frames = link.AddFrameTap([&](std::int64_t t, const protocol::Telemetry&) { frameTimes.push_back(t); });
    link.AddBytesTap([&](std::int64_t, std::span<const std::uint8_t> bytes) { tapped += bytes.size(); });
    // self exists before the lambda that captures it by reference, which then sees the id
    // AddFrameTap returns.
    int self = 0;
    self = link.AddFrameTap([&](std::int64_t, const protocol::Telemetry&) {
        ++once;
        link.RemoveTap(self); // a listener may leave while it is being called
    });
    Feed(WordsFrame(0xA1, 1, 2, 3), 7);
    Feed(WordsFrame(0xA1, 1, 2, 3), 8);
    link.RemoveTap(frames);
    Feed(WordsFrame(0xA1, 1, 2, 3), 9);
    EXPECT_EQ(frameTimes, (std::vector<std::int64_t>{7, 8}));
    EXPECT_EQ(once, 1);
    // The bytes tap stays for all three feeds: 3 × 9 bytes.
    EXPECT_EQ(tapped, 27u);
}

} // namespace
} // namespace consoletest
