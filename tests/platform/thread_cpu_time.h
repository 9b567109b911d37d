#pragma once

#include <time.h>

#include <chrono>

namespace tav::test {

// The processor time this thread has used: a bound on work that holds on a loaded machine, where
// the wall clock also counts the time other processes took.
inline std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace tav::test
