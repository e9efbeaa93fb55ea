#pragma once
// What the plots window can draw: which frame types feed it (the sources), which
// quantity of a frame each series is, how the series are grouped into plots,
// and the fixed colour of every series.
#include "Telemetry.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plots {

// The frame types that carry plotted quantities, one ring of samples each.
enum class Source : std::uint8_t {
    Attitude,      // 0xA0: roll, pitch, yaw
    Gyro,          // 0xA1
    Channels1To3,  // 0xA2
    Channels4To6,  // 0xA3
    Battery,       // 0xA5: battery voltage only
    Altitude,      // 0xA6: altitude, climb rate
    Magnetometer,  // 0xA8
    Accelerometer, // 0xA9
    Motors1To2,    // 0xAA: M1, M2
    Motors3To8,    // 0xAC
};
constexpr std::size_t kSourceCount = 10;
constexpr std::size_t kMaxChannels = 6;

// How many values a frame of this source carries.
std::size_t ChannelsOf(Source source);

// The plotted values of one decoded frame.
struct FrameSamples {
    Source source;
    std::array<float, kMaxChannels> values{};
    std::size_t count = 0;
    std::span<const float> span() const { return {values.data(), count}; }
};

// Empty for frames that carry nothing plotted (settings echoes, position).
std::optional<FrameSamples> SamplesOf(const protocol::Telemetry& telemetry);

struct SeriesInfo {
    const char* name;
    Source source;
    std::uint8_t channel;
};

// The plots: four fixed ones and the choices of the fifth.
enum class Group : std::uint8_t {
    Attitude, Gyro, Accelerometer, Magnetometer, // the four fixed plots, top to bottom
    AltitudeAndClimb, Battery, RcChannels, Motors, // the choices of the fifth plot
};
constexpr std::size_t kGroupCount = 8;
constexpr std::array<Group, 4> kFixedGroups{Group::Attitude, Group::Gyro, Group::Accelerometer,
                                            Group::Magnetometer};
constexpr std::array<Group, 4> kFifthPlotChoices{Group::AltitudeAndClimb, Group::Battery, Group::RcChannels,
                                                 Group::Motors};

struct GroupInfo {
    const char* title;     // names the plot beside it, and the fifth plot's choice
    const char* axisLabel; // names the plot in a picture of it, with the unit where there is one
    std::span<const SeriesInfo> series;
};

const GroupInfo& InfoOf(Group group);

// The colour of the n-th series of any plot: the Okabe–Ito palette, whose
// colours stay apart for people with red–green colour blindness, in an order
// that puts the most distinct first. Yellow, which barely shows on white, is
// replaced by grey.
QColor SeriesColour(std::size_t index);

} // namespace plots
