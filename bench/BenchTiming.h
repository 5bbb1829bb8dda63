#pragma once
// The clock, the median and the plain file-reading floor that the benchmarks report
// their figures against.

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

using BenchClock = std::chrono::steady_clock;

inline double MillisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The floor: the folder listed and each record file opened, read and closed, nothing
// else. Answers how many record files it read.
inline int BenchReadEveryRecordFile(const std::string& folder) {
    char buffer[16384];
    int count = 0;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dat") != 0)
            continue;
        const std::string path = folder + "/" + name;
        const int descriptor = open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(descriptor, buffer, sizeof buffer));
        close(descriptor);
        ++count;
    }
    closedir(listing);
    return count;
}

// The floor as a benchmark body: the median of reading the folder's record files once per
// iteration, which must find expectedFiles of them.
inline double BenchPlainWalkMedian(benchmark::State& state, const std::string& folder,
                                   int expectedFiles) {
    std::vector<double> runs;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        const int count = BenchReadEveryRecordFile(folder);
        runs.push_back(MillisecondsSince(start));
        if (count != expectedFiles)
            state.SkipWithError("the folder did not hold every record file");
    }
    const double median = Median(runs);
    state.counters["median_ms"] = median;
    return median;
}

// The median of timing body once per iteration; body answers false when what it made is
// wrong, which marks the benchmark with the error text.
template <class Body>
double BenchMedianOf(benchmark::State& state, const char* error, Body body) {
    std::vector<double> runs;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        const bool right = body();
        runs.push_back(MillisecondsSince(start));
        if (!right)
            state.SkipWithError(error);
    }
    const double median = Median(runs);
    state.counters["median_ms"] = median;
    return median;
}
