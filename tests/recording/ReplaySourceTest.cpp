// Replay on the event loop: every record comes out once, in order, with its
// recorded time, at any speed; pause holds the position, a speed change goes on
// from where the replay stands, and the end is announced once.
#include "RecordingFiles.h"
#include "ReplaySource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace recording;
using namespace recordingtest;

namespace {

// This version runs the Qt event loop rather than sleeping the thread, so ReplaySource's timers
// and signals get to run. The 5 ms wake timer makes WaitForMoreEvents return regularly, so the
// deadline is checked again even when nothing else happens.
template <typename Condition>
bool WaitUntil(Condition condition, int deadlineMs = 20000)
{
    const QDeadlineTimer deadline(deadlineMs);
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for a while, for checks that something does NOT happen.
void RunEventsFor(int ms)
{
    // The same wake timer keeps processEvents from blocking past the deadline when no other event
    // arrives.
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(5);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One call to either sink, as a single value. Data records keep their bytes and events keep the
// port name as bytes, so both kinds compare in one ordered vector. The defaulted == compares all
// three fields.
struct Delivered {
    std::int64_t timeUs;
    EventKind kind;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

// A recording of `seconds` with a read every 10 ms, each read's bytes telling
// its index, and a link loss and reconnect in the middle.
RecordingBytes Flight(int seconds, std::vector<Delivered>& expected)
{
    RecordingBytes file;
    const std::string port = "/dev/ttyUSB0";
    const std::vector<std::uint8_t> name(port.begin(), port.end());
    file.event(0, EventKind::Connected, port);
    expected.push_back({0, EventKind::Connected, name});
    // 100 reads per second, 10 ms apart. For one second, reads 1 to 100 fall at 10 000 to 1 000
    // 000 µs.
    const int reads = seconds * 100;
    for (int i = 1; i <= reads; ++i) {
        const auto time = static_cast<std::uint64_t>(i) * 10'000;
        // At the middle read (read 50 of 100) the link loss is placed 5 ms before it and the
        // reconnect 2 ms before it. Both therefore fall between two reads, and times keep rising.
        if (i == reads / 2) {
            file.event(time - 5'000, EventKind::LinkLost, port).event(time - 2'000, EventKind::Reconnected, port);
            expected.push_back({static_cast<std::int64_t>(time - 5'000), EventKind::LinkLost, name});
            expected.push_back({static_cast<std::int64_t>(time - 2'000), EventKind::Reconnected, name});
        }
        // Sizes cycle through 1 to 115 bytes, and the contents come from i*7+b, so neighbouring
        // reads differ.
        std::vector<std::uint8_t> bytes(1 + i % 115);
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<std::uint8_t>(i * 7 + b);
        file.data(time, bytes);
        // Expected entries are pushed in the order they are written to the file, which is the
        // order the replay must deliver them in.
        expected.push_back({static_cast<std::int64_t>(time), EventKind::Data, bytes});
    }
    return file;
}

class ReplaySourceTest : public ::testing::Test {
protected:
    // Writes the file, opens a ReplaySource on it, and points both sinks at delivered. Because
    // both sinks share one vector, the relative order of events and data is kept.
    std::unique_ptr<ReplaySource> Open(const RecordingBytes& file)
    {
        WriteFile(path, file.bytes);
        auto replay = std::make_unique<ReplaySource>(path);
        replay->setDataSink([this](std::int64_t t, std::span<const std::uint8_t> bytes) {
            delivered.push_back({t, EventKind::Data, {bytes.begin(), bytes.end()}});
        });
        replay->setEventSink([this](std::int64_t t, EventKind kind, std::string_view port) {
            delivered.push_back({t, kind, {port.begin(), port.end()}});
        });
        return replay;
    }

    TempDir dir;
    // path is declared after dir, so dir is already built when the path is formed from it.
    std::filesystem::path path = dir / "replay.nvlog";
    std::vector<Delivered> delivered;
};

class ReplayAtSpeed : public ReplaySourceTest, public ::testing::WithParamInterface<double> {};

TEST_P(ReplayAtSpeed, DeliversEveryRecordOnceInOrderWithItsTime)
{
    std::vector<Delivered> expected;
    const auto replay = Open(Flight(1, expected));
    QSignalSpy finished(replay.get(), &ReplaySource::finished);
    replay->setSpeed(GetParam());
    replay->start();
    // Waiting on the spy rather than on isFinished checks that the finished signal is actually
    // emitted.
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }));
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(replay->isFinished());
    // At the end, the position rests on the time of the last record.
    EXPECT_EQ(replay->positionUs(), expected.back().timeUs);
    EXPECT_TRUE(replay->problem().empty());
    // The event loop runs 50 ms more, so a second emission of finished would be counted.
    RunEventsFor(50);
    EXPECT_EQ(finished.count(), 1);
}

// At these speeds the one-second flight plays in 100 ms and 250 ms of wall time.
INSTANTIATE_TEST_SUITE_P(Speeds, ReplayAtSpeed, ::testing::Values(10.0, 4.0));

TEST_F(ReplaySourceTest, NothingComesOutBeforeItsRecordedTime)
{
    std::vector<Delivered> expected;
    const auto replay = Open(Flight(2, expected));
    replay->setSpeed(10);
    const auto started = std::chrono::steady_clock::now();
    replay->start();
    // Holds the largest amount by which a record's time ran ahead of elapsed wall time times 10.
    // Example: a record at 500 000 µs delivered 40 000 µs after start is 500 000 − 400 000 = 100
    // 000 µs early.
    std::int64_t earliest = 0; // how far the replay may be after `elapsed`
    // Replaces the sink Open installed, so from here on data records are checked for timing
    // instead of being collected.
    replay->setDataSink([&](std::int64_t t, std::span<const std::uint8_t>) {
        const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started);
        earliest = std::max(earliest, t - static_cast<std::int64_t>(elapsed.count() * 10));
    });
    ASSERT_TRUE(WaitUntil([&] { return replay->isFinished(); }));
    EXPECT_LE(earliest, 0) << "a record came out " << earliest << " µs of recorded time early";
}

TEST_F(ReplaySourceTest, PauseHoldsThePositionAndResumeGoesOnFromIt)
{
    std::vector<Delivered> expected;
    // A 60-second flight keeps the replay far from its end while pause and resume are checked.
    const auto replay = Open(Flight(60, expected));
    replay->start();
    ASSERT_TRUE(WaitUntil([&] { return delivered.size() >= 5; }));
    replay->pause();
    EXPECT_TRUE(replay->isPaused());
    const auto position = replay->positionUs();
    const auto count = delivered.size();
    // Events keep running for 200 ms while paused; neither the position nor the count of delivered
    // records may move.
    RunEventsFor(200);
    EXPECT_EQ(replay->positionUs(), position);
    EXPECT_EQ(delivered.size(), count);

    replay->resume();
    EXPECT_FALSE(replay->isPaused());
    ASSERT_TRUE(WaitUntil([&] { return delivered.size() >= count + 5; }));
    EXPECT_GE(replay->positionUs(), position);
    // If resume counted the paused time as played, the position would leap ahead; the 10-second
    // bound catches that.
    EXPECT_LT(replay->positionUs(), position + 10'000'000) << "resume did not skip the paused time";
    // Only the prefix delivered so far is compared: both vectors are cut to the shorter length.
    delivered.resize(std::min(delivered.size(), expected.size()));
    expected.resize(delivered.size());
    EXPECT_EQ(delivered, expected);
}

TEST_F(ReplaySourceTest, ASpeedChangeGoesOnFromWhereTheReplayStands)
{
    std::vector<Delivered> expected;
    const auto replay = Open(Flight(60, expected));
    replay->start();
    ASSERT_TRUE(WaitUntil([&] { return replay->positionUs() >= 300'000; }));
    // Each change of speed may move the position forward by less than 50 ms of recorded time, and
    // never back.
    for (const double speed : ReplaySource::kSpeeds) {
        const auto before = replay->positionUs();
        replay->setSpeed(speed);
        const auto after = replay->positionUs();
        EXPECT_GE(after, before);
        EXPECT_LT(after - before, 50'000) << "the position jumped at the change to " << speed << "×";
        EXPECT_EQ(replay->speed(), speed);
    }
    // At 10× the rest of the first ten seconds passes quickly, and in order.
    ASSERT_TRUE(WaitUntil([&] { return replay->positionUs() >= 10'000'000; }));
    // Every record delivered must match the expected one at the same index, so the speed changes
    // neither skipped nor repeated records.
    for (std::size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ(delivered[i], expected[i]) << "record " << i;
}

TEST_F(ReplaySourceTest, ACutOffRecordingPlaysUpToItsLastWholeRecord)
{
    std::vector<Delivered> expected;
    RecordingBytes file = Flight(1, expected);
    // Dropping three trailing bytes cuts the last record, the final data read, so that read leaves
    // the expected list.
    file.bytes.resize(file.bytes.size() - 3);
    expected.pop_back();
    const auto replay = Open(file);
    // The cut is reported by the summary as soon as the file is opened, before anything plays.
    EXPECT_TRUE(replay->summary().cutOff);
    replay->setSpeed(10);
    replay->start();
    ASSERT_TRUE(WaitUntil([&] { return replay->isFinished(); }));
    EXPECT_EQ(delivered, expected);
}

TEST_F(ReplaySourceTest, ADamagedRecordingIsRefusedBeforeAnythingIsPlayed)
{
    std::vector<Delivered> expected;
    RecordingBytes file = Flight(1, expected);
    // Appends a record that the test means to go back in time, plus one byte of content. The
    // constructor must throw instead of playing the good records before it.
    file.rawRecordHeader(0, 1, 1).bytes.push_back(0); // time going back
    WriteFile(path, file.bytes);
    EXPECT_THROW(ReplaySource replay(path), RecordingError);
}

} // namespace
