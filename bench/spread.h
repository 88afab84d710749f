#pragma once

// The median, 99th percentile and worst of a set of measurements.

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace corvalin::bench {

struct Spread {
    double median;
    double percentile99;
    double worst;
};

// The 99th percentile by nearest rank: the smallest value that 99 in 100 of them do not exceed.
inline Spread spreadOf(std::vector<double> values) {
    if (values.empty()) throw std::runtime_error("nothing was measured");
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[(values.size() * 99 + 99) / 100 - 1], values.back()};
}

}  // namespace corvalin::bench
