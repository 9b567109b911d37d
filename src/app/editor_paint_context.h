#pragma once

#include "model/enums.h"
#include "render/fonts/font_context.h"
#include "render/paint_context.h"

namespace tav {

// What the editor paints its still items with (the board view, the timeline's thumbnails, the
// library's tiles): no boil, the catalogue's drawings, cards drawn once a browser is found, and
// strokes thinned to a quarter pixel at `pixels_per_point`. `textures` may be null: every picture
// then shows its placeholder.
PaintContext editor_paint_context(FontContext& fonts, TextureSource* textures,
                                  float pixels_per_point, bool left_handed, Motion motion);

}  // namespace tav
