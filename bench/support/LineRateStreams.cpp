/*
 * Builds paced telemetry for benchmarks to play, each frame stamped at i/1280 s, with the exact
 * size reserved and the frame bytes appended in order.
 */
#include "LineRateStreams.h"

#include "ControllerSettings.h"
#include "FlightModel.h"
#include "TelemetryCodec.h"
#include "TelemetryFrame.h"

#include <cmath>

namespace benchsupport {

std::vector<std::uint8_t> SimulatedFlightStream(std::size_t frames)
{
    const sim::FlightModel model;
    const sim::SettingsEcho settings = sim::ControllerSettings().echo();
    std::vector<std::uint8_t> stream;
    stream.reserve(frames * protocol::kTelemetryFrameSize);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto frame = protocol::EncodeTelemetry(
            model.sample(i % sim::FlightModel::FrameTypes, double(i) / LineRateFramesPerSecond, settings));
        stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return stream;
}

std::vector<std::uint8_t> EverythingMovesStream(int frames)
{
    std::vector<std::uint8_t> stream;
    stream.reserve(std::size_t(frames) * protocol::kTelemetryFrameSize);
    for (int i = 0; i < frames; ++i) {
        // Cycles through 13 types from 0xA0; frame 14, for instance, is 0xA1.
        const std::uint8_t type = static_cast<std::uint8_t>(0xA0 + i % 13);
        protocol::TelemetryFrame frame = protocol::TelemetryFrame::OfType(type);
        const double t = i / LineRateFramesPerSecond;
        auto wave = [t](double centre, double amplitude, double hz) {
            // The widest wave, 18000 plus or minus 9000, stays within 9000 to 27000, inside
            // uint16_t range.
            return static_cast<std::uint16_t>(centre + amplitude * std::sin(2 * 3.14159 * hz * t));
        };
        frame.setWord(0, wave(18000, 2500, 0.7));
        frame.setWord(1, wave(18000, 1500, 0.5));
        frame.setWord(2, wave(18000, 9000, 0.1));
        if (type == 0xA4 || type == 0xAA || type == 0xAB) {
            // These change once every 13 frames, one full cycle of types: tile 0 to 7, payload 1
            // from 0 to 2.
            frame.setPayload(2, static_cast<std::uint8_t>(i / 13 % 8)); // airframe tile / low voltage
            frame.setPayload(3, 12);
            frame.setPayload(1, static_cast<std::uint8_t>(i / 13 % 3));
        }
        stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return stream;
}

} // namespace benchsupport
