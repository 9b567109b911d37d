#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "render/thorvg/vector_check.h"
#include "render/thorvg/vector_picture.h"

namespace tav {

// What to ask of the file. A width and height of 0 ask for a probe only: the first frame is still
// drawn, in the picture's shape with its longer side probe_side pixels, but not sent back.
struct VectorCheckRequest {
    std::string engine = {};  // the engine library's file (ThorvgEngine::path)
    std::string file = {};
    float frame = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

inline constexpr std::uint32_t probe_side = 1024;

// How a check went: the probe and the frame asked for when the file passed; the process's end
// either way.
struct VectorCheckRun {
    std::optional<VectorInfo> info;
    std::vector<std::uint8_t> pixels;
    ChildExit exit;
    bool timed_out = false;  // it was ended when its time ran out
};

// Runs the check program and waits for it, at most the limits' time; it is always reaped. Fails
// only when it cannot be started.
std::expected<VectorCheckRun, std::string> run_vector_check(const VectorCheckRequest& request,
                                                            const VectorCheckLimits& limits);

// The check program's words:
//   tavrolin-vector-check MEMORY_BYTES SECONDS ENGINE FILE FRAME WIDTH HEIGHT
// It answers on its standard output: the VectorInfo's four floats as they lie in memory, then the
// frame's width × height × 4 bytes when a size was asked for; exit code 0. The engine refusing the
// file exits with 1, wrong words or an engine that won't load with 2.
std::vector<std::string> vector_check_args(const std::filesystem::path& program,
                                           const VectorCheckRequest& request,
                                           const VectorCheckLimits& limits);

}  // namespace tav
