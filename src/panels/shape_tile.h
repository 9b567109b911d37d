#pragma once

#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/shape_texts.h"
#include "render/fonts/font_context.h"

namespace tav {

// The size of the framed rectangle that pictures `shape` in its tile, in points: 30 on its
// shorter side, at most 48 (1.6 × 30) on its longer one (Wide 48 × 27, Tall 16.875 × 30).
Vec2 shape_frame_size(Shape shape);

struct TileResponse {
    bool clicked = false;
    bool hovered = false;
};

// A clickable 66 × 62 tile picturing `shape` as a framed rectangle of its aspect ratio with its
// short name under it; orange while `selected`. Shows the hover text and the pointing hand while
// hovered. The caller changes its selection by the response.
TileResponse shape_tile(GuiCtx& ctx, Shape shape, bool selected);

// Paints the tile at `rect` (its allocated 66 × 62 box).
void paint_shape_tile(gfx::Painter& painter, FontContext& fonts, gfx::Rect rect, Shape shape,
                      bool selected, bool hovered);

}  // namespace tav
