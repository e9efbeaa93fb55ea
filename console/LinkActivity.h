#pragma once
// How busy the link is, from its counters sampled a few times a second: frames
// and bytes per second over the last second, and whether a connected port has
// gone silent. No widgets, no timers: the status bar and the statistics window
// sample it from their own.
#include "ConsoleLink.h"

#include <array>
#include <cstdint>
#include <deque>

namespace console {

class LinkActivity {
public:
    // A connected port that has delivered no whole frame for this long is silent.
    static constexpr std::int64_t SilenceUs = 3'000'000;
    // Rates are taken over about this much time.
    static constexpr std::int64_t RateWindowUs = 1'000'000;

    // Takes the counters as they are at `nowUs` (the link's clock).
    void Sample(std::int64_t nowUs, const LinkStatistics& statistics);
    // Forgets the samples (after a reconnect the counters start again).
    void Reset() { samples_.clear(); }

    double FramesPerSecond() const;
    double FramesPerSecond(std::size_t typeIndex) const;
    double BytesPerSecond() const;

    // The link came up (connected or reconnected) at `timeUs`.
    void LinkUp(std::int64_t timeUs) { upUs_ = timeUs; }
    // Connected, and no whole frame since it came up, or since the last one, for SilenceUs.
    bool Silent(std::int64_t nowUs, LinkState state, const LinkStatistics& statistics) const;

private:
    struct Sample_ {
        std::int64_t timeUs;
        LinkStatistics counts;
    };
    template <typename Count>
    double Rate(Count count) const;

    std::deque<Sample_> samples_;
    std::int64_t upUs_ = 0;
};

} // namespace console
