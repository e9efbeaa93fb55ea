/*
 * Keeps one sample ring per plot source while open. Each frame's values are stamped with seconds
 * since the first frame of the current time line, and close frees every ring.
 */
#include "PlotBuffers.h"

namespace plots {

void PlotBuffers::open()
{
    if (open_)
        return;
    for (std::size_t s = 0; s < kSourceCount; ++s)
        rings_[s] = std::make_unique<SampleRing>(RowsPerSource, ChannelsOf(Source(s)));
    originUs_.reset();
    ++timeline_;
    open_ = true;
}

void PlotBuffers::close()
{
    for (auto& ring : rings_)
        ring.reset();
    originUs_.reset();
    open_ = false;
}

void PlotBuffers::add(std::int64_t timeUs, const protocol::Telemetry& telemetry)
{
    if (!open_)
        return;
    const std::optional<FrameSamples> samples = SamplesOf(telemetry);
    if (!samples)
        return;
    // A time earlier than the last frame's starts a new time line: the rings are emptied and the
    // next frame becomes the origin. With an origin of 2,000,000 µs, a frame at 2,500,000 µs is
    // filed at 0.5 s.
    if (originUs_ && timeUs < latestUs_) {
        for (auto& ring : rings_)
            ring->clear();
        originUs_.reset();
        ++timeline_;
    }
    if (!originUs_)
        originUs_ = timeUs;
    latestUs_ = timeUs;
    rings_[static_cast<std::size_t>(samples->source)]->push(double(timeUs - *originUs_) / 1e6, samples->span());
}

std::optional<double> PlotBuffers::latest() const
{
    if (!originUs_)
        return std::nullopt;
    return double(latestUs_ - *originUs_) / 1e6;
}

} // namespace plots
