#pragma once

// A child's memory as the kernel counts it, and a cap on it, for tests that a large request keeps
// a program within bounds.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "tests/platform/build_tree.h"

namespace tav::test {

// Whether a cap can apply in this build: a sanitizer's shadow memory alone is past any useful one.
inline const bool memory_caps_apply = !in_memory_check();

// A process's resident memory now and at its most (VmRSS and VmHWM), in bytes; 0 when unread.
struct ProcessMemory {
    std::size_t resident = 0;
    std::size_t peak = 0;
};

inline ProcessMemory process_memory(pid_t pid) {
    ProcessMemory memory;
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    std::string word;
    std::size_t kib = 0;
    while (status >> word) {
        if (word == "VmRSS:" && status >> kib) memory.resident = kib << 10;
        if (word == "VmHWM:" && status >> kib) memory.peak = kib << 10;
    }
    return memory;
}

// Caps the private memory a process may take (RLIMIT_DATA); an allocation past it fails, as it
// would on a computer out of memory. False when the cap could not be set.
inline bool cap_data_memory(pid_t pid, std::size_t bytes) {
    const rlimit cap{bytes, bytes};
    return ::prlimit(pid, RLIMIT_DATA, &cap, nullptr) == 0;
}

// The longest batch `[{"id":1},{"id":1},...]` within `bytes`: many small values, whose parsed
// tree takes some twenty times the text.
inline std::string id_batch(std::size_t bytes) {
    constexpr std::string_view element = R"({"id":1})";
    std::string batch = "[";
    batch.reserve(bytes);
    while (batch.size() + element.size() + 2 <= bytes) {
        if (batch.size() > 1) batch += ',';
        batch += element;
    }
    batch += ']';
    return batch;
}

}  // namespace tav::test
