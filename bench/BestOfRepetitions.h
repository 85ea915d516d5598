// Repetitions of a benchmark report their minimum beside the mean: on a
// shared machine the fastest run is the one least disturbed by others.
// Run with --benchmark_enable_random_interleaving=true so Kelvo and its
// peers take turns instead of meeting the machine's moods one after another.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void AddMinimumStatistic(benchmark::internal::Benchmark* bench)
{
    bench->ComputeStatistics("min", [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    });
}
