#pragma once

#include <array>

#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "render/fonts/font_context.h"

namespace tav {

// How a shape tile names a video shape: under the tile, and in its hover text "{long}: {uses}".
struct ShapeTileTexts {
    Shape shape;
    const char* short_name;
    const char* long_name;
    const char* uses;
};

inline constexpr std::array<ShapeTileTexts, 3> shape_tile_texts{{
    {Shape::Wide, "Wide", "Wide 16:9", "YouTube, slides, websites"},
    {Shape::Tall, "Tall", "Tall 9:16", "TikTok, Reels, Shorts, Stories"},
    {Shape::Square, "Square", "Square 1:1", "Instagram, LinkedIn and Facebook feeds"},
}};

const ShapeTileTexts& shape_texts(Shape shape);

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
