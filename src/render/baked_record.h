#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The record of one rendered card, kept as meta.json in its folder.
struct Baked {
    float w = 0.0f;                // CSS width the page was laid out at
    float h = 0.0f;                // measured CSS height
    std::array<uint32_t, 2> px{};  // pixel size of frame 0 ([w, h] when it couldn't be read)
    uint32_t frames = 0;           // frames of an animated card; 0 for a still, which has one
    float fps = 0.0f;
    float secs = 0.0f;  // length of the animation; 0 for a still
    friend bool operator==(const Baked&, const Baked&) = default;
};

// Compact JSON with the keys w, h, px, frames, fps, secs in this order; each float in its shortest
// form that reads back as the same 32-bit float, with ".0" on whole numbers, null when not finite:
// {"w":900.0,"h":412.0,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0}
std::string write_baked_json(const Baked& baked);

// The record of such a text: an object with all six keys in any order (others are ignored), or an
// array of the six values in order. Nothing for anything else, text after the value included.
std::optional<Baked> read_baked_json(std::string_view text);

}  // namespace tav
