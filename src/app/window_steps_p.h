#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The frame on which a screenshot run asks for its picture, so that the fonts and textures asked
// for in the first frames are in place.
inline constexpr uint32_t screenshot_frame = 120;

// Screenshot mode, while `screenshot` is set: a frame follows every frame; the picture is asked
// for once from screenshot_frame on, and when it arrives it is saved (opaque, in the format its
// extension names, the folder made) and the window closes, whatever is unsaved. A picture that
// can't be saved is dropped with one line on standard error; the window closes all the same.
void screenshot_step(EditorApp& app, GuiCtx& ctx);

// A close request not yet allowed: pending edits are recorded; with unsaved changes the close is
// cancelled and Quit waits behind the save question, else the window closes.
void close_request_step(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
