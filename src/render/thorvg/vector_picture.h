#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// SVG pictures and Lottie animations, measured and drawn by the loaded engine (thorvg_slot.h)
// under its lock, from any thread. Nothing survives a call: each one has the engine read the file
// anew, and callers keep what they need again. None means no engine, a path the engine cannot be
// given (one holding NUL), a file that is not a regular one of at most max_vector_file_bytes, or
// a file the engine cannot load; thorvg_version tells the first from the rest.
//
// The first call for a file (and again once the file has changed) runs in a check process under
// memory and time limits (vector_check_p.h), whose answer it gives; only files that passed are
// loaded into this process afterwards. A file that failed (the engine refused it, crashed on it,
// or passed a limit) gives none for the rest of the run, at once. That first call waits for the
// check, a few seconds at most.

// A picture's natural size as the engine reports it (0 when it gives none), its frame count when
// above 1 (else 0: a still picture, one frame, or no count) and its length in seconds (0 when
// none).
struct VectorInfo {
    float width = 0;
    float height = 0;
    float frames = 0;
    float duration = 0;
};

// What people are told when the engine can't measure a file they add.
inline constexpr std::string_view vector_file_refused_message =
    "ThorVG couldn't open that SVG or Lottie file.";

// The frame rate an item plays a probed file at: frames / duration when both are above 0 and the
// ratio is finite, else default_vector_fps (a still picture, no duration, or a ratio past float).
inline constexpr float default_vector_fps = 30.0f;
float vector_fps(const VectorInfo& info);

// Renders are bounded to 4096 × 4096 pixels: 64 MiB.
inline constexpr std::uint32_t max_vector_side = 4096;

std::optional<VectorInfo> probe_vector_file(const std::string& path);

// One frame at width × height pixels (each 1..max_vector_side; others give none at once, without
// the lock), the picture stretched over the whole size: 4 bytes a pixel, red, green, blue and
// alpha, not premultiplied, rows top to bottom; 0 wherever the picture leaves a pixel uncovered.
// The frame is a frame number (fractions and negatives allowed), wrapped into an animation of
// more than one frame; a still picture ignores it.
std::optional<std::vector<std::uint8_t>> render_vector_frame(const std::string& path, float frame,
                                                             std::uint32_t width,
                                                             std::uint32_t height);

}  // namespace tav
