#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace tav::bench {

struct Measure {
    double ms = 0.0;              // the best of the rounds
    double peak_mib = 0.0;        // above what the process held before the first round
    double whole_peak_mib = 0.0;  // the most the process held at once, what it forked with included
};

inline long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `run` `rounds` times in a child process of its own, so that its peak memory stands apart
// from everything else, and reads back its best time and that peak; nothing when a round fails
// (`run` returns false). The peak is the child's own (RUSAGE_SELF): the processes it starts and
// waits for do not count. Call it while this process runs one thread.
template <class Run>
std::optional<Measure> in_child(int rounds, Run&& run) {
    using Clock = std::chrono::steady_clock;
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(ends[0]);
        const long before = peak_kib();
        Measure measure{.ms = 1e30, .peak_mib = 0.0};
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            if (!run()) _exit(1);
            measure.ms =
                std::min(measure.ms,
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        measure.peak_mib = static_cast<double>(peak_kib() - before) / 1024.0;
        measure.whole_peak_mib = static_cast<double>(peak_kib()) / 1024.0;
        const bool written = write(ends[1], &measure, sizeof measure) == sizeof measure;
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    Measure measure;
    const bool read_whole = read(ends[0], &measure, sizeof measure) == sizeof measure;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return measure;
}

}  // namespace tav::bench
