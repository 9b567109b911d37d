#pragma once

#include <cstddef>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/fonts/font_context.h"
#include "render/paint_context.h"

namespace tav {

// An item's block and the end block, in points.
inline constexpr Vec2 timeline_block_size{124.0f, 100.0f};
inline constexpr Vec2 timeline_end_block_size{90.0f, 100.0f};
// Between the blocks of the strip.
inline constexpr float timeline_block_gap = 8.0f;

// The bottom panel's body while editing, in the current window: the heading row and a horizontal
// strip of one block per item (then the end block, or the empty text). A click selects, a drag
// reorders with a drop marker, a double-click brings the board view to the item. Only the blocks
// the strip shows paint their thumbnails.
void timeline_panel(EditorApp& app, GuiCtx& ctx);

// The thumbnail of the block at `block`: 6 right of and 6 below its corner, 112 × 63 points.
gfx::Rect timeline_thumbnail(const gfx::Rect& block);

// Paints the block of `element` at place `place` (from 0) into `block`: its ground and edge
// (peach and orange when `selected`), the thumbnail's ground in the board's `background`, and the
// bottom line: place number, length, microphone (only for a recorded voice-over) and reveal icon.
void paint_timeline_block(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& block,
                          const Element& element, std::size_t place, bool selected, Rgb background);

// Paints the item into the thumbnail of its block, fully drawn and still, its unturned box
// centred and spanning at most 1 / 1.15 of the thumbnail either way.
void paint_timeline_thumbnail(gfx::Painter& painter, const PaintContext& context,
                              const gfx::Rect& block, const Element& element);

// Paints the end block: a grey outline, "🔍" and "Zoom out".
void paint_timeline_end_block(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& block);

}  // namespace tav
