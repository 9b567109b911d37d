#pragma once

#include <string_view>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "render/fonts/font_context.h"

namespace tav {

// Paints one line of `text` in `family` at `size` points, its left end's middle at `left_middle`:
// the pen's family stroke by stroke as handwritten text is drawn, any other through the font
// context (a family it lacks in the proportional font). No allocation once the text's layout is
// cached, but for the pen's strokes.
void paint_font_preview(gfx::Painter& painter, FontContext& fonts, std::string_view family,
                        std::string_view text, float size, Vec2 left_middle, gfx::Color32 colour);

}  // namespace tav
