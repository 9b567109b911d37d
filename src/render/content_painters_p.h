#pragma once

#include "gfx/painter.h"
#include "model/project.h"
#include "render/item_content.h"

namespace tav {

// The content painters of `paint_item_content`, one per kind of content.

// Typeset words and characters rise into place from this many font sizes below it.
inline constexpr float text_rise_depth = 0.5f;

// A catalogue drawing: strokes along the pen's timing, then its fill regions fading in.
PaintedContent paint_drawing(gfx::Painter& painter, const ContentRequest& request,
                             const Drawing& drawing);

// A text in the handwriting font, written stroke by stroke.
PaintedContent paint_pen_text(gfx::Painter& painter, const ContentRequest& request,
                              const Text& text);

// A text typeset in its font, revealed glyph by glyph, character by character or word by word.
PaintedContent paint_typeset_text(gfx::Painter& painter, const ContentRequest& request,
                                  const Text& text);

}  // namespace tav
