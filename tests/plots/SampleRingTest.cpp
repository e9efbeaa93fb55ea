// The ring keeps the newest rows in order and tells a reader which are new.
#include "SampleRing.h"

#include <gtest/gtest.h>

#include <array>

namespace plots {
namespace {

void PushRows(SampleRing& ring, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        const std::array<float, 2> values{float(i), float(-i)};
        ring.push(double(i) / 10, values);
    }
}

TEST(SampleRing, KeepsTheNewestRowsOldestFirstOnceFull)
{
    SampleRing ring(5, 2);
    PushRows(ring, 0, 12);
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring.pushed(), 12u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ring.time(i), double(7 + i) / 10);
        EXPECT_EQ(ring.value(i, 0), float(7 + i));
        EXPECT_EQ(ring.value(i, 1), -float(7 + i));
    }
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.pushed(), 0u);
}

TEST(SampleRing, TellsAReaderWhichRowsCameSinceItLastLooked)
{
    SampleRing ring(5, 2);
    PushRows(ring, 0, 3);
    const std::uint64_t seen = ring.pushed();
    EXPECT_EQ(ring.indexAfter(seen), ring.size()); // nothing new
    PushRows(ring, 3, 2);
    EXPECT_EQ(ring.value(ring.indexAfter(seen), 0), 3.0f);
    PushRows(ring, 5, 4); // row 3 has been dropped: everything held is new
    EXPECT_EQ(ring.indexAfter(seen), 0u);
    EXPECT_EQ(ring.value(0, 0), 4.0f);
}

TEST(SampleRing, FindsTheFirstRowOfATimeAcrossTheWrap)
{
    SampleRing ring(8, 2);
    PushRows(ring, 0, 13); // holds rows 5..12, the oldest at the end of the memory
    EXPECT_EQ(ring.firstAtOrAfter(0.0), 0u);
    EXPECT_EQ(ring.time(ring.firstAtOrAfter(0.75)), 0.8);
    EXPECT_EQ(ring.time(ring.firstAtOrAfter(1.0)), 1.0);
    EXPECT_EQ(ring.firstAtOrAfter(1.25), ring.size());
}

} // namespace
} // namespace plots
