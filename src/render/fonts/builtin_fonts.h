#pragma once

#include "gfx/font_definitions.h"

namespace tav {

// The font definitions every font context starts from: "Clean" (Inter Regular) and "Typewriter"
// (Hack Regular), each followed by the symbol font (Symbola) so arrows, stars and emoji-like
// symbols draw instead of boxes. "Clean" is the default family. The fonts are built into the
// program; their bytes are shared by every copy of the definitions.
const gfx::FontDefinitions& builtin_font_definitions();

// The names of the built-in fonts in those definitions.
inline constexpr char clean_font_name[] = "Inter";
inline constexpr char typewriter_font_name[] = "Hack";
inline constexpr char symbol_font_name[] = "Symbola";

}  // namespace tav
