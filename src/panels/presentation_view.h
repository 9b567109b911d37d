#pragma once

#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "render/fonts/font_context.h"

namespace tav {

inline constexpr std::string_view next_item_prompt =
    "Click or press the right arrow for the next item";

// The board at the play time, as large as `rect` allows in the shown project's shape, with the
// next-item prompt while halted in click-to-advance mode; a click on the frame then resumes.
void presentation_view(EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect, PlayState& state);

// The video frame in `rect`: `shape`'s aspect ratio, as large as fits 12 points inside the
// rectangle's edges, centred; empty (never inverted) when nothing fits.
gfx::Rect presentation_frame(const gfx::Rect& rect, Shape shape);

// The next-item prompt, its bottom-right corner 14 points left of and 12 above `frame`'s.
void paint_next_item_prompt(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& frame);

}  // namespace tav
