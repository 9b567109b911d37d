#pragma once

#include <memory>
#include <string_view>

#include "gfx/font_definitions.h"

namespace tav {

// The font definitions every font context starts from: "Clean" (Inter Regular) and "Typewriter"
// (Hack Regular), each followed by the symbol font (Symbola) so arrows, stars and emoji-like
// symbols draw instead of boxes. "Clean" is the default family. The fonts are built into the
// program; their bytes are shared by every copy of the definitions.
const gfx::FontDefinitions& builtin_font_definitions();
// The same, shared: contexts made from it, and from nothing added to it, are alike.
std::shared_ptr<const gfx::FontDefinitions> shared_builtin_font_definitions();

// The names of the built-in fonts in those definitions.
inline constexpr char clean_font_name[] = "Inter";
inline constexpr char typewriter_font_name[] = "Hack";
inline constexpr char symbol_font_name[] = "Symbola";

// The built-in families, compared byte for byte ("clean" is an ordinary family). The pen's family
// is laid out stroke by stroke and is never a family of the font definitions.
inline constexpr std::string_view clean_family = "Clean";
inline constexpr std::string_view typewriter_family = "Typewriter";
inline constexpr std::string_view pen_family = "Handwriting (pen)";

// Built-in families are never looked up on disk, downloaded or registered.
inline bool is_builtin_family(std::string_view family) {
    return family == clean_family || family == typewriter_family || family == pen_family;
}

}  // namespace tav
