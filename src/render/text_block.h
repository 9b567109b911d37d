#pragma once

#include <memory>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/galley.h"
#include "gfx/painter.h"

namespace tav {

// Paints laid-out text with its top-left corner at `pos`, turned about that corner by `angle`
// radians (clockwise on the screen), all of it in `colour` whatever colours it was laid out in.
void paint_text_block(gfx::Painter& painter, std::shared_ptr<const gfx::Galley> block, Vec2 pos,
                      gfx::Color32 colour, float angle);

}  // namespace tav
