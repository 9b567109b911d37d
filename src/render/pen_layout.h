#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "render/stroke_timing.h"

namespace tav {

// Line k of a handwritten text has its glyph origins at y = pen_line_height × k + pen_baseline.
inline constexpr float pen_line_height = 34.0f;
inline constexpr float pen_baseline = 22.0f;
// A handwritten text of size 1 is this many layout units to one board unit.
inline constexpr float pen_units_per_size = 30.0f;
// The pen's width per painter unit of the text's painted size.
inline constexpr float pen_width_per_size = 0.055f;

// A text written in the handwriting font, in font units; immutable once built.
struct PenLayout {
    std::vector<PenStroke> strokes;         // in writing order
    std::vector<std::size_t> glyph_starts;  // per drawn glyph: the index of its first stroke
    std::vector<std::size_t> word_starts;   // per word: the index of its first glyph
    StrokeTiming timing;                    // of `strokes`
    float width = 1.0f;                     // the longest line's advance, at least 1
    float height = pen_line_height;         // lines × pen_line_height
    // The box from (0, 0) to (width, height) grown to hold every stroke with a pen's width around
    // it (its half width and its boil's wobble): descenders, tall capitals and letters that
    // overhang their advance reach past the box.
    BoardRect ink{0.0f, 0.0f, 1.0f, pen_line_height};
};

// The layout of `text` (UTF-8), shared through a process-wide cache keyed by the text's bytes.
// Safe from any thread; the cache is emptied when it grows past 256 texts.
std::shared_ptr<const PenLayout> layout_pen_text(std::string_view text);

// The index in `strokes` of the first stroke of word `word`, which the layout must have.
inline std::size_t word_stroke_start(const PenLayout& layout, std::size_t word) {
    return layout.glyph_starts[layout.word_starts[word]];
}

// Per word: the index in `strokes` of its first stroke.
std::vector<std::size_t> word_stroke_starts(const PenLayout& layout);

}  // namespace tav
