#pragma once

#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/project.h"

namespace tav {

// The rows every item has in the Content section: Ink (with Fill for drawings), Size, Position,
// Rotation and its three turn buttons, and Anchor with its picker and drag values.
void common_rows(Element& element, GuiCtx& ctx);

// The anchor picker, a 54-point square at the cursor: a click sets `anchor` to the named point
// nearest to it. True when it changed `anchor`.
bool anchor_picker(Vec2& anchor);

// Paints the picker in `square` (points): the inset box, the nine dots (the one equal to `anchor`
// large and orange) and, for an anchor off the nine, an orange dot of radius 5 at the anchor
// clamped to the box.
void paint_anchor_picker(gfx::Painter& painter, const gfx::Rect& square, Vec2 anchor);

}  // namespace tav
