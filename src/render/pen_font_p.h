#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "render/stroke_timing.h"

namespace tav {

// One glyph of the single-stroke handwriting font, in font units (x right, y down, from the
// glyph's origin). Its advance is `right` - `left`.
struct PenGlyph {
    std::vector<PenStroke> strokes;  // in pen order, each of at least 2 points
    float left = 0.0f;
    float right = 0.0f;
};

// The glyphs of a font text in the Hershey format, in record order. Line ends are ignored and
// records are found by their counts; a damaged header makes the reader step on one character.
std::vector<PenGlyph> parse_pen_font(std::string_view text);

// The handwriting font built into the program (96 glyphs, character codes 32 to 127).
std::string_view pen_font_text();
// The font's licence notice, which has to travel with its data.
std::string_view pen_font_notice();

// The built-in font's glyphs, parsed once on first use; safe from any thread.
const std::vector<PenGlyph>& pen_font();

// The glyph that writes `c`: glyph c - 32 when the font has it, else the question mark's (glyph
// 31); none when the font is too short to have that either.
const PenGlyph* pen_glyph(std::span<const PenGlyph> font, char32_t c);

}  // namespace tav
