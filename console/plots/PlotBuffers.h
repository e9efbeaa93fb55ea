#pragma once
// The decoded values the plots window draws, kept while the window is open: one
// ring of samples per source, stamped with the frames' receive times in seconds
// since the first frame. Closed, it holds no memory and ignores every frame.
#include "PlotCatalogue.h"
#include "SampleRing.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace plots {

class PlotBuffers {
public:
    // Rows kept per source. The even mix of the thirteen frame types at the
    // full line rate (1280 frames/s) brings each source about 98 frames a
    // second; four times that still fills the longest time window of 60 s.
    static constexpr std::size_t RowsPerSource = 24000;

    // Takes the rings' memory and starts a new time line at the next frame.
    void open();
    // Gives the memory back; frames are ignored until the next open().
    void close();
    bool isOpen() const { return open_; }

    // Files the frame's plotted values under its receive time (µs on a clock
    // that only moves forward). A time before the previous frame's means a new
    // time line, a replay started again for example: the rings are emptied
    // first, and timeline() changes.
    void add(std::int64_t timeUs, const protocol::Telemetry& telemetry);

    const SampleRing& ring(Source source) const { return *rings_[static_cast<std::size_t>(source)]; }
    // Seconds since the first frame of the time line, of the newest frame;
    // empty before the first.
    std::optional<double> latest() const;
    // Counts the time lines since open(), so a reader knows when to start over.
    std::uint64_t timeline() const { return timeline_; }

private:
    bool open_ = false;
    std::unique_ptr<SampleRing> rings_[kSourceCount];
    std::optional<std::int64_t> originUs_;
    std::int64_t latestUs_ = 0;
    std::uint64_t timeline_ = 0;
};

} // namespace plots
