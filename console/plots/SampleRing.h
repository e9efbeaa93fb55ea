#pragma once
// A fixed number of the newest rows of one telemetry frame type: the time the
// frame arrived and the values it carried. Its memory is taken once, when it is
// made, so an hour of telemetry costs no more than a minute: the newest row
// takes the place of the oldest.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace plots {

class SampleRing {
public:
    // Room for `capacity` rows of `channels` values each.
    SampleRing(std::size_t capacity, std::size_t channels);

    std::size_t capacity() const { return capacity_; }
    std::size_t channels() const { return channels_; }
    // The rows held, at most capacity().
    std::size_t size() const { return size_; }
    // Every row ever pushed since the last clear(), the dropped ones included:
    // a reader that remembers it knows which rows are new since it last looked.
    std::uint64_t pushed() const { return pushed_; }

    // Appends a row; `values` holds channels() values.
    void push(double time, std::span<const float> values);
    void clear();

    // Row i, 0 being the oldest held.
    double time(std::size_t i) const { return times_[slot(i)]; }
    float value(std::size_t i, std::size_t channel) const { return values_[slot(i) * channels_ + channel]; }

    // The index of the first held row whose time is not before `time` (size()
    // when there is none). Times are pushed in order, so this is a binary search.
    std::size_t firstAtOrAfter(double time) const;
    // The index of the first row pushed after pushed() was `count` (size()
    // when there is none; 0 when some of the rows since then were dropped).
    std::size_t indexAfter(std::uint64_t count) const;

private:
    std::size_t slot(std::size_t i) const { return (head_ + i) % capacity_; }

    std::size_t capacity_;
    std::size_t channels_;
    std::unique_ptr<double[]> times_;
    std::unique_ptr<float[]> values_;
    std::size_t head_ = 0; // slot of the oldest row
    std::size_t size_ = 0;
    std::uint64_t pushed_ = 0;
};

} // namespace plots
