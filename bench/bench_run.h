#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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

inline double median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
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

// The export's ffmpeg arguments (ffmpeg_video_arguments) made into ffmpeg alone encoding the same
// drawn frames from the raw RGBA file `raw`: ffmpeg then converts them into the video's YUV itself,
// with the same matrix and range, as the export once had it do.
inline std::vector<std::string> ffmpeg_alone_from_rgba(std::vector<std::string> args,
                                                       const std::filesystem::path& raw) {
    *std::ranges::find(args, "-") = raw.string();
    *std::ranges::find(args, "yuv420p") = "rgba";
    args.insert(std::ranges::find(args, "-color_range"),
                {"-vf", "scale=out_color_matrix=bt709:out_range=tv"});
    return args;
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
