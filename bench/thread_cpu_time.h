#pragma once

// The CPU time of the calling thread, for the benchmarks that time the program's own work.

#include <time.h>

namespace corvalin::bench {

inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace corvalin::bench
