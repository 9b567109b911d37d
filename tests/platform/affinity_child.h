#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace tav::test {

// What `measure` gives in a child process that may use only the first `count` of the processors
// this one may use; none when this one may use fewer. The child starts `measure` on a new
// thread, so nothing a thread of this process kept (a thread pool) is taken for its own.
// UINT32_MAX when the child couldn't narrow its processors or ended without an answer.
inline std::optional<uint32_t> measured_on_processors(unsigned count,
                                                      const std::function<uint32_t()>& measure) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    unsigned taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &chosen);
        ++taken;
    }
    if (taken < count) return std::nullopt;
    int ends[2];
    if (pipe(ends) != 0) return UINT32_MAX;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        uint32_t value = UINT32_MAX;
        if (sched_setaffinity(0, sizeof chosen, &chosen) == 0) {
            std::thread([&] { value = measure(); }).join();
        }
        (void)!write(ends[1], &value, sizeof value);
        _exit(0);
    }
    close(ends[1]);
    uint32_t value = UINT32_MAX;
    if (pid < 0 || read(ends[0], &value, sizeof value) != sizeof value) value = UINT32_MAX;
    close(ends[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return value;
}

}  // namespace tav::test
