#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace tav {

// The first use of a vector file runs in a process of its own, the check program
// (tavrolin-vector-check, main.cpp here): it loads the same engine library, probes the file and
// draws a frame under a memory and a time limit. A file that would crash the engine, or hold it
// for good, takes only that process down; the program draws in its own process only files that
// passed. It suits any engine, our own or another's.

// The check program and its limits. An in-process setting: tests and benchmarks name the program
// they built, and tests may tighten the limits. The time is the wall-clock time this program waits
// for an answer (the check's processor time is limited too, should this program be gone); a frame
// that takes seconds is past use in a video anyway. The memory is the data the check may add to
// what it holds once started (heap, mappings, thread stacks).
struct VectorCheckLimits {
    std::optional<std::filesystem::path> program = {};  // unset: beside this program's own file
    std::chrono::milliseconds time{5'000};
    std::size_t memory = std::size_t{1} << 30;
};

VectorCheckLimits vector_check_limits();
void set_vector_check_limits(VectorCheckLimits limits);

}  // namespace tav
