#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/color.h"

namespace tav::gfx {

// A run of text in one family, size and colour.
struct TextSection {
    std::string text;    // UTF-8; bytes that are no character read as U+FFFD
    std::string family;  // a family of the font definitions; any other name gets the default one
    float size = 14.0f;  // points
    Color32 color = black;
    friend bool operator==(const TextSection&, const TextSection&) = default;
};

enum class Align : uint8_t { left, center, right };

// What to lay out: sections in order, rows broken at '\n' and wrapped at white space to fit
// `wrap_width`; a word wider than the wrap width alone is broken between characters. Rows align
// within the widest row. `line_height` (points) replaces the fonts' own row height, the row's text
// centred in it.
struct LayoutJob {
    std::vector<TextSection> sections;
    float wrap_width = std::numeric_limits<float>::infinity();
    Align align = Align::left;
    std::optional<float> line_height = std::nullopt;
    friend bool operator==(const LayoutJob&, const LayoutJob&) = default;
};

}  // namespace tav::gfx
