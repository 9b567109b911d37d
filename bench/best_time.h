#pragma once

#include <algorithm>
#include <chrono>

namespace tav::bench {

// Milliseconds per call of `run`: the best of five rounds, each calling it for at least `round`.
template <class F>
double best_ms(F&& run, std::chrono::milliseconds round = std::chrono::milliseconds(200)) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int rounds = 0; rounds < 5; ++rounds) {
        const auto start = Clock::now();
        int calls = 0;
        do {
            run();
            ++calls;
        } while (Clock::now() - start < round);
        best = std::min(
            best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / calls);
    }
    return best;
}

}  // namespace tav::bench
