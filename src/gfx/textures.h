#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "gfx/color.h"
#include "gfx/texture_id.h"

namespace tav::gfx {

enum class Wrap : uint8_t { clamp = 0, repeat = 1, mirrored_repeat = 2 };
enum class Filter : uint8_t { nearest, linear };

struct TextureOptions {
    Filter magnification = Filter::linear;
    Filter minification = Filter::linear;
    Wrap wrap = Wrap::clamp;
    bool mipmaps = true;
    friend bool operator==(const TextureOptions&, const TextureOptions&) = default;
};

// Premultiplied RGBA texels, row after row from the top.
struct ColorImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Color32> pixels;
};

// Coverage 0..1 per texel, row after row from the top (the font atlas).
struct CoverageImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> coverage;
};

// What changed in the font atlas since it was last handed out: all of it (a new atlas), or the rows
// `first_row` up to `end_row` (new glyphs, or rows a clear emptied), or nothing. The atlas may
// also have grown or shrunk since: rows it gained are clear except where the change names them.
struct AtlasChange {
    bool whole = false;
    uint32_t first_row = 0;
    uint32_t end_row = 0;
    bool empty() const { return !whole && first_row >= end_row; }
    friend bool operator==(const AtlasChange&, const AtlasChange&) = default;
};

using ImageData = std::variant<ColorImage, CoverageImage>;

// One texture to set: the whole image, or with `pos` a rectangle of it at that texel position.
struct ImageDelta {
    ImageData image;
    TextureOptions options;
    std::optional<std::array<uint32_t, 2>> pos;
};

// What changed since a consumer last asked, in order: textures to set, then ids to free.
struct TexturesDelta {
    std::vector<std::pair<TextureId, ImageDelta>> set;
    std::vector<TextureId> free;
    bool empty() const { return set.empty() && free.empty(); }
};

}  // namespace tav::gfx
