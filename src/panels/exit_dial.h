#pragma once

#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"

namespace tav {

inline constexpr float exit_dial_side = 26.0f;

// The exit dial at the cursor: a click or drag on it points `angle` at the pointer. True when it
// changed `angle`.
bool exit_dial(float& angle);

// Paints the dial in `box` (points): a grey circle of radius 11 and an orange arrow of length 10
// from its centre along `angle` (degrees, 0 right, 90 down), with two head strokes a quarter of
// its length turned 36° either side of the backward direction.
void paint_exit_dial(gfx::Painter& painter, const gfx::Rect& box, float angle);

}  // namespace tav
