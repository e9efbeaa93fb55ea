/*
 * Stores rows in flat arrays reached through slot(): one time per row and channels values per row,
 * with head_ at the oldest row once the ring has wrapped.
 */
#include "SampleRing.h"

#include <algorithm>
#include <cassert>

namespace plots {

// Capacity is at least 1, so the modulo in slot never divides by zero.
SampleRing::SampleRing(std::size_t capacity, std::size_t channels)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      channels_(channels),
      times_(new double[capacity_]()),
      values_(new float[capacity_ * std::max<std::size_t>(channels, 1)]())
{
}

void SampleRing::push(double time, std::span<const float> values)
{
    assert(values.size() == channels_);
    std::size_t target;
    // Until the ring is full, rows fill the slots after the oldest; after that, each push
    // overwrites the oldest and moves head_ on.
    if (size_ < capacity_) {
        target = slot(size_);
        ++size_;
    } else {
        target = head_;
        head_ = (head_ + 1) % capacity_;
    }
    times_[target] = time;
    std::copy(values.begin(), values.end(), values_.get() + target * channels_);
    ++pushed_;
}

void SampleRing::clear()
{
    head_ = 0;
    size_ = 0;
    pushed_ = 0;
}

std::size_t SampleRing::firstAtOrAfter(double time) const
{
    std::size_t low = 0, high = size_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (this->time(middle) < time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::size_t SampleRing::indexAfter(std::uint64_t count) const
{
    const std::uint64_t dropped = pushed_ - size_;
    // Example: with size 1000 after 5000 pushes, 4000 rows are dropped, so count 4990 gives 990,
    // count 3000 gives 0 and count 5000 gives 1000.
    return count <= dropped ? 0 : std::size_t(std::min<std::uint64_t>(count - dropped, size_));
}

} // namespace plots
