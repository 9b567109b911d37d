#pragma once

#include <memory>
#include <string_view>

#include "gfx/galley.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_context.h"

namespace tav {

// One line of text in `family` (the proportional one unless given) at `size` points, laid out
// white for the painter to tint. Reuses the context's measuring job, so steady frames allocate
// nothing for it.
std::shared_ptr<const gfx::Galley> lay_out_line(FontContext& fonts, std::string_view text,
                                                float size, float pixels_per_point,
                                                std::string_view family = clean_family);

// The same line measured only: its rows and glyph advances, without touching the atlas.
std::shared_ptr<const gfx::Galley> measure_line(FontContext& fonts, std::string_view text,
                                                float size);

}  // namespace tav
