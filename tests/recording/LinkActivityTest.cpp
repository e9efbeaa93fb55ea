// Frames per second and the silence of a port, from the link's counters.
#include "LinkActivity.h"

#include <gtest/gtest.h>

using console::LinkActivity;
using console::LinkState;
using console::LinkStatistics;

namespace {

// Builds counters that hold only attitude frames (slot 0), bytes and the time of the last whole
// frame. The cases use -1 where no frame has come yet.
LinkStatistics Counts(std::uint64_t attitudeFrames, std::uint64_t bytes, std::int64_t lastFrameUs = -1)
{
    LinkStatistics counts;
    counts.frames[0] = attitudeFrames;
    counts.bytes = bytes;
    counts.lastFrameUs = lastFrameUs;
    return counts;
}

TEST(LinkActivity, RatesAreTakenOverTheLastSecond)
{
    LinkActivity activity;
    // With no samples there is no rate, and the answer is 0 rather than a division by zero.
    EXPECT_EQ(activity.FramesPerSecond(), 0);
    // 100 frames a second for two seconds, then 300 a second.
    for (int tick = 0; tick <= 8; ++tick)
        activity.Sample(tick * 250'000, Counts(25u * tick, 225u * tick));
    // Samples come every 250 ms. With 25 frames and 225 bytes per tick, that gives 100 frames and
    // 900 bytes a second. Slot 1 never counted anything, so its rate is 0.
    EXPECT_DOUBLE_EQ(activity.FramesPerSecond(), 100);
    EXPECT_DOUBLE_EQ(activity.FramesPerSecond(0), 100);
    EXPECT_DOUBLE_EQ(activity.FramesPerSecond(1), 0);
    EXPECT_DOUBLE_EQ(activity.BytesPerSecond(), 900);
    // Four more ticks add 75 frames each. The second from 2.0 to 3.0 s then holds 300 frames, and
    // the earlier 100 a second no longer counts.
    for (int tick = 1; tick <= 4; ++tick)
        activity.Sample(2'000'000 + tick * 250'000, Counts(200 + 75u * tick, 1800 + 675u * tick));
    EXPECT_DOUBLE_EQ(activity.FramesPerSecond(), 300);
}

TEST(LinkActivity, CountersStartedAgainStartTheRatesAgain)
{
    LinkActivity activity;
    // The counters fall from 1500 to 0 at 750 ms. The rate is taken only from samples since that
    // drop: 50 frames in the 250 ms up to 1 s gives 200 a second.
    activity.Sample(0, Counts(1000, 9000));
    activity.Sample(500'000, Counts(1500, 13500));
    activity.Sample(750'000, Counts(0, 0)); // a new Connect
    activity.Sample(1'000'000, Counts(50, 450));
    EXPECT_DOUBLE_EQ(activity.FramesPerSecond(), 200);
}

// A link state, the time the link came up, the time of the last whole frame (-1 for none), the
// time of the question, and the expected answer.
struct SilenceCase {
    const char* name;
    LinkState state;
    std::int64_t upUs;
    std::int64_t lastFrameUs;
    std::int64_t nowUs;
    bool silent;
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

class Silence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(Silence, IsThreeSecondsOfAConnectedPortWithoutAWholeFrame)
{
    LinkActivity activity;
    // LinkUp sets the moment from which silence is counted when no later frame exists.
    activity.LinkUp(GetParam().upUs);
    EXPECT_EQ(activity.Silent(GetParam().nowUs, GetParam().state, Counts(0, 0, GetParam().lastFrameUs)),
              GetParam().silent);
}

// Only a connected port can be silent, once three seconds pass since the later of link up and last
// frame. Up at 10 s with no frame, 12.999999 s is not silent but 13 s is. A frame at 20 s followed
// by a reconnect at 30 s counts from 30 s, so 31 s is not silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Silence,
    ::testing::Values(SilenceCase{"JustConnected", LinkState::Connected, 10'000'000, -1, 12'999'999, false},
                      SilenceCase{"NoFrameForThreeSeconds", LinkState::Connected, 10'000'000, -1, 13'000'000, true},
                      SilenceCase{"FramesComing", LinkState::Connected, 10'000'000, 20'000'000, 21'000'000, false},
                      SilenceCase{"FramesStopped", LinkState::Connected, 10'000'000, 20'000'000, 23'500'000, true},
                      SilenceCase{"FrameBeforeAReconnect", LinkState::Connected, 30'000'000, 20'000'000, 31'000'000,
                                  false},
                      SilenceCase{"LostIsNotSilent", LinkState::Lost, 10'000'000, -1, 60'000'000, false},
                      SilenceCase{"ReplayingIsNotSilent", LinkState::Replaying, 10'000'000, -1, 60'000'000, false},
                      SilenceCase{"IdleIsNotSilent", LinkState::Idle, 0, -1, 60'000'000, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
