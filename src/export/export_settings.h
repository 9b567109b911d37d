#pragma once

#include <array>
#include <cstdint>

namespace tav {

// The output settings the command line, the agent tools and the editor share, each declared here
// once: their parsing, defaults, usage and schema texts and the editor's choices read them.

// A whole-number setting: the values it takes and the one used when none is given.
struct IntSetting {
    uint32_t least;
    uint32_t most;
    uint32_t fallback;
};

// A video's quality, the short side of its frames in pixels. Outside the range the export holds
// it to the nearer end; the agent tools refuse it.
inline constexpr IntSetting video_quality{360, 2160, 1080};

// The qualities offered by name: the editor's buttons, and the examples of the usage text and the
// agents' schema, smallest first.
struct QualityChoice {
    uint32_t short_side;
    const char* label;  // a C string: the editor's toolkit takes one
};
inline constexpr std::array<QualityChoice, 3> video_quality_choices{{
    {720, "720p"},
    {1080, "1080p"},
    {2160, "4K"},
}};

// A still picture's quality: held to the range, then made even.
inline constexpr IntSetting still_quality{90, 4320, 1080};

// The short side of every GIF, whatever the quality asked for.
inline constexpr uint32_t gif_short_side = 360;

// Frames per second of a GIF, and of every other output.
inline constexpr float gif_fps = 12.5f;
inline constexpr float video_fps = 25.0f;

}  // namespace tav
