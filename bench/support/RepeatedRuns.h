#pragma once
// Three runs of a benchmark reported as their median, lowest and highest: on a
// shared machine one run in several takes half as long again as the others.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace benchsupport {

inline void MedianOfThreeRuns(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

} // namespace benchsupport
