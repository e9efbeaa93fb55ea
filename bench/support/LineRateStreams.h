#pragma once
// Telemetry as the controller sends it at the full line rate: 115200 bit/s,
// 10 bits a byte, 9-byte frames.
#include "TelemetryFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchsupport {

constexpr double LineRateFramesPerSecond = 115200.0 / 10 / protocol::kTelemetryFrameSize;

// Flight as the simulator plays it, its settings at their defaults: the stream
// a connected console usually sees.
std::vector<std::uint8_t> SimulatedFlightStream(std::size_t frames);

// Every frame type in turn, with every word moving as in flight and the airframe
// tile and battery flags changing, so that every frame really changes what the
// console shows: the harsher of the two streams the window benchmarks play.
std::vector<std::uint8_t> EverythingMovesStream(int frames);

} // namespace benchsupport
