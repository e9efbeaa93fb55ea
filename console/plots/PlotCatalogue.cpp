/*
 * Turns decoded telemetry frames into rows of float samples per source, and describes in constant
 * tables which source and channel each plotted series reads and which series each plot group
 * holds. SamplesOf stores up to kMaxChannels values in frame order, and a series' channel is an
 * index into those values, so the order in each lambda and each table has to agree. InfoOf and
 * SeriesColour are plain lookups by group and by series position.
 */
#include "PlotCatalogue.h"

namespace plots {

namespace {

// Gathers the lambdas below into one callable for std::visit: each alternative picks the lambda
// taking its exact type, and the generic one takes every other.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Packs the listed values, narrowed to float, in the order given, so the first becomes channel 0
// and count ends equal to the number of values.
FrameSamples Samples(Source source, std::initializer_list<double> values)
{
    FrameSamples samples{source};
    for (const double value : values)
        samples.values[samples.count++] = static_cast<float>(value);
    return samples;
}

// Each entry's channel is its position in the values SamplesOf stores for that source; for
// example, Yaw reads the third attitude value.
constexpr SeriesInfo kAttitude[] = {
    {"Roll", Source::Attitude, 0}, {"Pitch", Source::Attitude, 1}, {"Yaw", Source::Attitude, 2}};
constexpr SeriesInfo kGyro[] = {{"GyroX", Source::Gyro, 0}, {"GyroY", Source::Gyro, 1}, {"GyroZ", Source::Gyro, 2}};
constexpr SeriesInfo kAccelerometer[] = {
    {"Ax", Source::Accelerometer, 0}, {"Ay", Source::Accelerometer, 1}, {"Az", Source::Accelerometer, 2}};
constexpr SeriesInfo kMagnetometer[] = {
    {"Mx", Source::Magnetometer, 0}, {"My", Source::Magnetometer, 1}, {"Mz", Source::Magnetometer, 2}};
constexpr SeriesInfo kAltitude[] = {{"Altitude", Source::Altitude, 0}, {"Alt Vel", Source::Altitude, 1}};
constexpr SeriesInfo kBattery[] = {{"Battery", Source::Battery, 0}};
// One plot can draw from two sources: CH4 R is channel 0 of Channels4To6, not channel 3 of
// Channels1To3.
constexpr SeriesInfo kChannels[] = {
    {"CH1 A", Source::Channels1To3, 0}, {"CH2 E", Source::Channels1To3, 1}, {"CH3 T", Source::Channels1To3, 2},
    {"CH4 R", Source::Channels4To6, 0}, {"CH5", Source::Channels4To6, 1},   {"CH6", Source::Channels4To6, 2}};
constexpr SeriesInfo kMotors[] = {
    {"M1", Source::Motors1To2, 0}, {"M2", Source::Motors1To2, 1}, {"M3", Source::Motors3To8, 0},
    {"M4", Source::Motors3To8, 1}, {"M5", Source::Motors3To8, 2}, {"M6", Source::Motors3To8, 3},
    {"M7", Source::Motors3To8, 4}, {"M8", Source::Motors3To8, 5}};

// Indexed by the numeric value of Group, so the entries have to stay in the enum's order.
const GroupInfo kGroups[kGroupCount] = {
    {"Attitude", "Attitude (\u00B0)", kAttitude},
    {"Gyro", "Gyro", kGyro},
    {"Accelerometer", "Accelerometer", kAccelerometer},
    {"Magnetometer", "Magnetometer", kMagnetometer},
    {"Altitude and climb rate", "cm, cm/s", kAltitude},
    {"Battery voltage", "Battery (V)", kBattery},
    {"RC channels 1\u20136", "RC channels", kChannels},
    {"Motors 1\u20138", "Motors", kMotors},
};

} // namespace

// These counts match what SamplesOf stores per source: one for battery, two for altitude and
// Motors1To2, six for Motors3To8, and three for every source not listed.
std::size_t ChannelsOf(Source source)
{
    switch (source) {
    case Source::Battery: return 1;
    case Source::Altitude:
    case Source::Motors1To2: return 2;
    case Source::Motors3To8: return 6;
    default: return 3;
    }
}

std::optional<FrameSamples> SamplesOf(const protocol::Telemetry& telemetry)
{
    using namespace protocol;
    // Any alternative without a lambda of its own reaches the catch-all at the end and yields no
    // samples.
    return std::visit(
        Overloaded{
            [](const AttitudeTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Attitude, {t.roll, t.pitch, t.yaw});
            },
            [](const GyroTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Gyro, {t.gyroX, t.gyroY, t.gyroZ});
            },
            [](const Channels1To3Telemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Channels1To3, {double(t.ch1), double(t.ch2), double(t.ch3)});
            },
            [](const Channels4To6Telemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Channels4To6, {double(t.ch4), double(t.ch5), double(t.ch6)});
            },
            [](const BatteryHeadingTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Battery, {t.battery});
            },
            [](const AltitudeTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Altitude, {double(t.altitude), double(t.altVel)});
            },
            [](const MagnetometerTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Magnetometer, {t.mx, t.my, t.mz});
            },
            [](const AccelerometerTelemetry& t) -> std::optional<FrameSamples> {
                return Samples(Source::Accelerometer, {t.ax, t.ay, t.az});
            },
            [](const ReceiverTelemetry& t) -> std::optional<FrameSamples> {
                // A receiver frame feeds the Motors1To2 source with its m1 and m2.
                return Samples(Source::Motors1To2, {t.m1, t.m2});
            },
            [](const MotorsTelemetry& t) -> std::optional<FrameSamples> {
                const auto& m = t.motors;
                return Samples(Source::Motors3To8, {m[0], m[1], m[2], m[3], m[4], m[5]});
            },
            [](const auto&) -> std::optional<FrameSamples> { return std::nullopt; },
        },
        telemetry);
}

// There is no range check, so group has to be one of the kGroupCount enumerators.
const GroupInfo& InfoOf(Group group) { return kGroups[static_cast<std::size_t>(group)]; }

QColor SeriesColour(std::size_t index)
{
    static const QColor palette[] = {
        QColor(0x00, 0x72, 0xB2), // blue
        QColor(0xD5, 0x5E, 0x00), // vermillion
        QColor(0x00, 0x9E, 0x73), // bluish green
        QColor(0xE6, 0x9F, 0x00), // orange
        QColor(0xCC, 0x79, 0xA7), // reddish purple
        QColor(0x56, 0xB4, 0xE9), // sky blue
        QColor(0x00, 0x00, 0x00), // black
        QColor(0x99, 0x99, 0x99), // grey, for the palette's yellow
    };
    // The index wraps around the eight colours, so index 8 repeats the first colour and index 9
    // the second.
    return palette[index % std::size(palette)];
}

} // namespace plots
