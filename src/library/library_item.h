#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "render/stroke_timing.h"

namespace tav {

// One built-in line drawing, in drawing units: a 200 × 200 box centred on (100, 100), x to the
// right, y down.
struct LibraryItem {
    std::vector<PenStroke> strokes;  // in the order the pen draws them
    std::vector<PenStroke> fills;    // closed regions filled after the strokes; no pen timing
    StrokeTiming timing;             // of `strokes`
    std::string_view name;           // unique in the catalogue ("Light bulb")
    std::string_view category;       // one of drawing_categories
};

// The categories, in the order the editor offers them.
inline constexpr std::array<std::string_view, 10> drawing_categories{
    "People",   "Business", "Tech",   "Nature", "Travel",
    "Learning", "Symbols",  "Arrows", "Shapes", "Marks"};

// An item whose category comes from its name: a few classic names have their own, every other
// name is "Symbols". The timing is computed from the strokes.
LibraryItem make_library_item(std::string_view name, std::vector<PenStroke> strokes,
                              std::vector<PenStroke> fills);

// An item with the category given.
LibraryItem library_item_in(std::string_view category, std::string_view name,
                            std::vector<PenStroke> strokes, std::vector<PenStroke> fills);

}  // namespace tav
