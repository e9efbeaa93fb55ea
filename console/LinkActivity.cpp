/*
 * Keeps timestamped snapshots of the link's counters and derives each rate from the difference
 * between the oldest and the newest. Silent compares the clock with the later of the link's up
 * time and its last frame.
 */
#include "LinkActivity.h"

#include <algorithm>
#include <numeric>

namespace console {

namespace {

std::uint64_t AllFrames(const LinkStatistics& counts)
{
    // The uint64 start value makes the sum 64-bit; an int 0 would sum in int.
    return std::accumulate(counts.frames.begin(), counts.frames.end(), std::uint64_t{0});
}

} // namespace

void LinkActivity::Sample(std::int64_t nowUs, const LinkStatistics& statistics)
{
    // Counters that went down were started again (a new Connect, a replay).
    if (!samples_.empty() && (statistics.bytes < samples_.back().counts.bytes || nowUs < samples_.back().timeUs))
        samples_.clear();
    samples_.push_back({nowUs, statistics});
    // Keep the newest sample that is at least a window old, as the base.
    while (samples_.size() > 2 && nowUs - samples_[1].timeUs >= RateWindowUs)
        samples_.pop_front();
}

template <typename Count>
double LinkActivity::Rate(Count count) const
{
    if (samples_.size() < 2)
        return 0;
    const Sample_& first = samples_.front();
    const Sample_& last = samples_.back();
    const double seconds = double(last.timeUs - first.timeUs) / 1e6;
    // For example, 60 more frames over 1.0 s gives 60 per second.
    return seconds > 0 ? double(count(last.counts) - count(first.counts)) / seconds : 0;
}

double LinkActivity::FramesPerSecond() const { return Rate(AllFrames); }

double LinkActivity::FramesPerSecond(std::size_t typeIndex) const
{
    return Rate([typeIndex](const LinkStatistics& counts) { return counts.frames[typeIndex]; });
}

double LinkActivity::BytesPerSecond() const
{
    return Rate([](const LinkStatistics& counts) { return counts.bytes; });
}

bool LinkActivity::Silent(std::int64_t nowUs, LinkState state, const LinkStatistics& statistics) const
{
    if (state != LinkState::Connected)
        return false;
    // upUs_ covers a link with no frame yet: up at 10 s with no frame, it is silent from 13 s.
    return nowUs - std::max(upUs_, statistics.lastFrameUs) >= SilenceUs;
}

} // namespace console
