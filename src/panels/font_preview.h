#pragma once

#include <string_view>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "render/fonts/font_context.h"

namespace tav {

// Paints "{name}  ·  {sample}" on one line in `family` at `size` points, its left end's middle at
// `left_middle`: the pen's family stroke by stroke as handwritten text is drawn (its font has no
// middle dot, so the dot is a round one), any other through the font context (a family it lacks
// in the proportional font). A steady line allocates nothing: a text's layout is cached, and the
// pen's line is kept as painted shapes while its text and place stay the same.
void paint_font_preview(gfx::Painter& painter, FontContext& fonts, std::string_view family,
                        std::string_view name, std::string_view sample, float size,
                        Vec2 left_middle, gfx::Color32 colour);

}  // namespace tav
