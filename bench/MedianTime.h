#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The median of the times that repetitions of work take, in milliseconds.
template <typename Work> double medianMilliseconds(int repetitions, Work work) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
