#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"
#include "gfx/mesh.h"

namespace tav {

// The board at the play time, as large as `rect` allows in the shown project's shape, with the
// next-item prompt while halted in click-to-advance mode; a click on the frame then resumes.
void presentation_view(EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect, PlayState& state);

}  // namespace tav
