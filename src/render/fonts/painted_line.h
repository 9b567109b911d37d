#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "gfx/galley.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_context.h"

namespace tav {

// The context's layout job made ready for another text: `sections` sections (each to be filled in
// whole, as the ones before leave theirs), unwrapped, aligned left, rows at the fonts' height.
// Everything that lays out on the context's thread fills this one job, so steady frames allocate
// nothing for it.
gfx::LayoutJob& reused_layout_job(FontContext& fonts, std::size_t sections);

// One line of text in `family` (the proportional one unless given) at `size` points, laid out
// white for the painter to tint, through the context's layout job. Line feeds break it into rows.
std::shared_ptr<const gfx::Galley> lay_out_line(FontContext& fonts, std::string_view text,
                                                float size, float pixels_per_point,
                                                std::string_view family = clean_family);

// The same line measured only: its rows and glyph advances, without touching the atlas.
std::shared_ptr<const gfx::Galley> measure_line(FontContext& fonts, std::string_view text,
                                                float size);

}  // namespace tav
