#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "base/geometry.h"

#include "gfx/font_definitions.h"
#include "gfx/fonts.h"
#include "gfx/text_layout.h"

namespace tav {

// A typeset text's unwrapped size at the measuring size, by the family name it was asked in.
struct MeasuredText {
    std::string family;
    std::string text;
    Size size;
};

// A font context for one thread: the shared definitions it was made from, its fonts, and the
// layout job that laying out and measuring fill again and again instead of allocating anew. Another
// thread makes its own from the same `definitions`; their font bytes are shared, not copied.
struct FontContext {
    explicit FontContext(std::shared_ptr<const gfx::FontDefinitions> shared_definitions)
        : definitions(std::move(shared_definitions)), fonts(*definitions) {}

    std::shared_ptr<const gfx::FontDefinitions> definitions;
    gfx::Fonts fonts;
    gfx::LayoutJob layout_job;
    // Texts measured before, by the hash of their family name and text: every item is measured
    // on every frame and every edit, and a lookup here skips resolving the family and building
    // and hashing a layout job. They hold while the font registry stays at `measured_generation`.
    std::unordered_map<uint64_t, MeasuredText> measured_texts;
    uint64_t measured_generation = 0;
};

// The built-in fonts plus every given family that has a usable file (`font_file_for_family`: the
// same file the editor draws it with). A file that cannot be read or is no accepted font is passed
// over. Each family binds its own file followed by the proportional family's fonts, so missing
// glyphs still draw. The families it holds join `font_registry`; the others are painted in the
// proportional font.
FontContext build_font_context(std::span<const std::string> families);

}  // namespace tav
