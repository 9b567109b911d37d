#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/galley.h"

namespace tav {

// A font of the font context: a family of its definitions ("Clean" the proportional family,
// "Typewriter" the monospace one, or a registered family by name) at a size in points.
struct FontId {
    std::string family;
    float size = 0.0f;
    friend bool operator==(const FontId&, const FontId&) = default;
};

// The font a project's family name paints with: "Clean" and "Typewriter" themselves, a family in
// `font_registry` by name, anything else ("Handwriting (pen)", "typewriter", "") the proportional
// family.
FontId font_id_for_family(std::string_view family, float size);

// The horizontal extent of one visible glyph of a laid-out text, in the text's coordinates.
struct GlyphSpan {
    uint32_t row = 0;
    float left = 0.0f;
    float right = 0.0f;
    friend bool operator==(const GlyphSpan&, const GlyphSpan&) = default;
};

// Every glyph that is not white space, row by row in order; rows keep their numbers even when
// they contribute nothing.
std::vector<GlyphSpan> glyph_spans(const gfx::Galley& galley);
// The same into `spans`, emptied first, for a caller that reuses its buffer.
void glyph_spans(const gfx::Galley& galley, std::vector<GlyphSpan>& spans);

}  // namespace tav
