// Decoded frames land in the series they belong to, at their receive times, and
// only while the buffers are open.
#include "PlotBuffers.h"
#include "TelemetryCodec.h"
#include "TelemetryDecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace plots {
namespace {

// The quantities as the decoder hands them over for the frame that encodes `t`.
protocol::Telemetry ThroughTheDecoder(const protocol::Telemetry& t)
{
    // Bytes go in one at a time. Because `decoded` keeps only the result of the last push, the
    // frame must be completed by its final byte; otherwise EXPECT_TRUE reports the failure.
    protocol::TelemetryDecoder decoder;
    std::optional<protocol::Telemetry> decoded;
    for (const std::uint8_t byte : protocol::EncodeTelemetry(t).bytes)
        decoded = decoder.push(byte);
    EXPECT_TRUE(decoded);
    return *decoded;
}

// One expected reading, found by the group and the display name of its series.
struct SeriesValue {
    Group group;
    const char* series;
    double value;
};

// The newest value of a named series.
double Newest(const PlotBuffers& buffers, Group group, const char* name)
{
    // Looks the series up by name in the group's info. Each series names the source ring it reads
    // and the channel (column) within that ring.
    for (const SeriesInfo& series : InfoOf(group).series)
        if (std::string(series.name) == name) {
            const SampleRing& ring = buffers.ring(series.source);
            EXPECT_GT(ring.size(), 0u) << name;
            // The newest row is at size - 1. An empty ring gives 0 once the failure has been
            // recorded, so nothing is read from an empty ring.
            return ring.size() ? ring.value(ring.size() - 1, series.channel) : 0.0;
        }
    // A name not found in the group records a failure and returns 0.
    ADD_FAILURE() << "no series " << name;
    return 0;
}

struct FrameCase {
    const char* name;
    protocol::Telemetry frame;
    std::vector<SeriesValue> expected;
};
// Lets gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameToSeries : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameToSeries, FilesEveryPlottedQuantityUnderItsSeries)
{
    PlotBuffers buffers;
    buffers.open();
    // The frame goes through the encoder and the decoder first, so the values are compared after
    // the wire encoding; hence the 1e-4 tolerance below. As the only frame, its time becomes 0.
    buffers.add(1'000'000, ThroughTheDecoder(GetParam().frame));
    for (const SeriesValue& expected : GetParam().expected)
        EXPECT_NEAR(Newest(buffers, expected.group, expected.series), expected.value, 1e-4) << expected.series;
}

using namespace protocol;
// Whole multiples of 38 × 0.0104 = 0.3952: Motor121 is 47.8192 and Motor7 is 2.7664.
const double Motor121 = 121 * 38 * 0.0104;
const double Motor7 = 7 * 38 * 0.0104;
INSTANTIATE_TEST_SUITE_P(
    EachPlottedFrameType, FrameToSeries,
    ::testing::Values(
        FrameCase{"attitude", AttitudeTelemetry{12.5f, -5.25f, 45.0f},
                  {{Group::Attitude, "Roll", 12.5}, {Group::Attitude, "Pitch", -5.25}, {Group::Attitude, "Yaw", 45}}},
        FrameCase{"gyro", GyroTelemetry{1.5f, -2.25f, 300.0f},
                  {{Group::Gyro, "GyroX", 1.5}, {Group::Gyro, "GyroY", -2.25}, {Group::Gyro, "GyroZ", 300}}},
        FrameCase{"accelerometer", AccelerometerTelemetry{0.03, -0.02, 9.81},
                  {{Group::Accelerometer, "Ax", 0.03}, {Group::Accelerometer, "Ay", -0.02},
                   {Group::Accelerometer, "Az", 9.81}}},
        FrameCase{"magnetometer", MagnetometerTelemetry{0.42, -0.23, 0.31},
                  {{Group::Magnetometer, "Mx", 0.42}, {Group::Magnetometer, "My", -0.23},
                   {Group::Magnetometer, "Mz", 0.31}}},
        FrameCase{"altitude", AltitudeTelemetry{1520, -35, 12},
                  {{Group::AltitudeAndClimb, "Altitude", 1520}, {Group::AltitudeAndClimb, "Alt Vel", -35}}},
        FrameCase{"battery", BatteryHeadingTelemetry{11.8, 123.45, 123.45}, {{Group::Battery, "Battery", 11.8}}},
        FrameCase{"channels 1 to 3", Channels1To3Telemetry{1620, 1480, 1350},
                  {{Group::RcChannels, "CH1 A", 1620}, {Group::RcChannels, "CH2 E", 1480},
                   {Group::RcChannels, "CH3 T", 1350}}},
        FrameCase{"channels 4 to 6", Channels4To6Telemetry{1510, 1999, 1000},
                  {{Group::RcChannels, "CH4 R", 1510}, {Group::RcChannels, "CH5", 1999},
                   {Group::RcChannels, "CH6", 1000}}},
        FrameCase{"motors 1 and 2", ReceiverTelemetry{1, 10.5, Motor121, Motor7},
                  {{Group::Motors, "M1", Motor121}, {Group::Motors, "M2", Motor7}}},
        FrameCase{"motors 3 to 8", MotorsTelemetry{{Motor7, Motor121, 0, Motor7, Motor121, 0}},
                  {{Group::Motors, "M3", Motor7}, {Group::Motors, "M4", Motor121}, {Group::Motors, "M5", 0},
                   {Group::Motors, "M6", Motor7}, {Group::Motors, "M7", Motor121}, {Group::Motors, "M8", 0}}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so "channels 1 to
        // 3" becomes "channels_1_to_3".
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(PlotBuffers, StampsFramesInSecondsSinceTheFirstAndIgnoresThoseItDoesNotPlot)
{
    PlotBuffers buffers;
    buffers.open();
    // Before any frame there is no newest time.
    EXPECT_FALSE(buffers.latest());
    buffers.add(5'000'000, AttitudeTelemetry{1, 2, 3});
    // No plotted series takes a position frame, so it neither adds a row nor moves the newest
    // time.
    buffers.add(5'250'000, PositionTelemetry{10, 20, 5}); // nothing of it is plotted
    buffers.add(6'500'000, AttitudeTelemetry{4, 5, 6});
    const SampleRing& attitude = buffers.ring(Source::Attitude);
    ASSERT_EQ(attitude.size(), 2u);
    // Times are seconds since the first frame: 5'000'000 µs gives 0, and 6'500'000 µs gives 1.5.
    EXPECT_DOUBLE_EQ(attitude.time(0), 0.0);
    EXPECT_DOUBLE_EQ(attitude.time(1), 1.5);
    EXPECT_DOUBLE_EQ(*buffers.latest(), 1.5);
}

TEST(PlotBuffers, ClosedTheyHoldNothingAndTakeNothing)
{
    PlotBuffers buffers;
    // Adding before open is dropped.
    buffers.add(1, AttitudeTelemetry{1, 2, 3}); // never opened
    buffers.open();
    buffers.add(2, AttitudeTelemetry{1, 2, 3});
    // Closing discards the row added at time 2, and the add at time 3 after closing is dropped.
    buffers.close();
    buffers.add(3, AttitudeTelemetry{1, 2, 3});
    EXPECT_FALSE(buffers.isOpen());
    EXPECT_FALSE(buffers.latest());
    // Reopening yields empty rings and no newest time, so the frame from time 2 is gone.
    buffers.open(); // a new start, with nothing from before
    EXPECT_EQ(buffers.ring(Source::Attitude).size(), 0u);
    EXPECT_FALSE(buffers.latest());
}

TEST(PlotBuffers, ATimeGoingBackStartsANewTimeLine)
{
    PlotBuffers buffers;
    buffers.open();
    buffers.add(90'000'000, AttitudeTelemetry{1, 2, 3});
    buffers.add(91'000'000, GyroTelemetry{1, 2, 3});
    const std::uint64_t before = buffers.timeline();
    // 1'000'000 µs is earlier than the last time, 91'000'000 µs. The buffers therefore start a new
    // time line: every ring is cleared, Gyro included, and this frame becomes time 0.
    buffers.add(1'000'000, AttitudeTelemetry{7, 8, 9}); // a replay played again from its start
    EXPECT_NE(buffers.timeline(), before);
    EXPECT_EQ(buffers.ring(Source::Gyro).size(), 0u);
    ASSERT_EQ(buffers.ring(Source::Attitude).size(), 1u);
    EXPECT_DOUBLE_EQ(buffers.ring(Source::Attitude).time(0), 0.0);
    // Row 0, channel 0 holds the first value of the new frame: 7.
    EXPECT_EQ(buffers.ring(Source::Attitude).value(0, 0), 7.0f);
}

TEST(PlotBuffers, AnHourAtTheLineRateHoldsNoMoreThanTheirFixedRows)
{
    PlotBuffers buffers;
    buffers.open();
    // 90'000'000 / 115200 = 781.25, which integer division truncates to 781 µs.
    const std::int64_t frameUs = 1'000'000 * 9 * 10 / 115200; // one frame at the line rate
    // 3600 × 1280 / 13 = 354461 frames, each 13 × 781 = 10153 µs after the last, so the run covers
    // about 3599 s.
    for (std::int64_t i = 0; i < 3600LL * 1280 / 13; ++i)       // an hour of attitude frames
        buffers.add(i * frameUs * 13, AttitudeTelemetry{float(i % 360), 0, 0});
    const SampleRing& attitude = buffers.ring(Source::Attitude);
    // The ring stops growing at its fixed row count, however many frames came.
    EXPECT_EQ(attitude.size(), PlotBuffers::RowsPerSource);
    // The newest minute is all there.
    EXPECT_LE(attitude.time(0), attitude.time(attitude.size() - 1) - 60);
}

} // namespace
} // namespace plots
