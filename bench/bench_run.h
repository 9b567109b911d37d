#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "platform/process.h"

namespace tav::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A new folder of this run's own under the temporary folder; says why on standard error when
// none can be made.
inline std::optional<std::filesystem::path> make_bench_folder() {
    std::string folder = (std::filesystem::temp_directory_path() / "tav-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        fmt::print(stderr, "Couldn't make a temporary folder.\n");
        return std::nullopt;
    }
    return folder;
}

// Seconds ffmpeg takes to run `args` on its own; says why on standard error when it fails.
inline std::optional<double> time_ffmpeg_alone(const std::vector<std::string>& args) {
    const Clock::time_point start = Clock::now();
    const auto result = run_process({.args = args, .timeout = std::chrono::minutes(10)});
    if (!result || result->exit_code != 0) {
        fmt::print(stderr, "ffmpeg alone failed: {}\n", result ? result->output : result.error());
        return std::nullopt;
    }
    return seconds_since(start);
}

}  // namespace tav::bench
