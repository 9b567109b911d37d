#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/color.h"
#include "gfx/mesh.h"

namespace tav::gfx {

// Laid-out text: rows of glyphs in points, from the galley's top-left corner.
struct Glyph {
    char32_t chr = 0;
    float x = 0.0f;        // left edge of its advance, points from the row's left
    float advance = 0.0f;  // points
    uint32_t section = 0;  // index into Galley::section_colors
    // The glyph's pixels: where they stand from (x, row baseline) in points, and where they lie
    // in the font atlas in texels. Empty for a glyph without ink (a space) or a galley that was
    // only measured.
    Rect ink;
    Rect atlas;
};

struct Row {
    float top = 0.0f;       // points from the galley's top
    float height = 0.0f;    // points
    float baseline = 0.0f;  // points from the row's top
    float width = 0.0f;     // points, from the row's left edge to the last glyph's advance end
    float left = 0.0f;      // points from the galley's left edge (alignment)
    std::vector<Glyph> glyphs;
};

struct Galley {
    std::vector<Row> rows;
    std::vector<Color32> section_colors;
    Vec2 size;                      // width and height in points
    float pixels_per_point = 1.0f;  // the scale the glyphs were rasterised for
};

}  // namespace tav::gfx
