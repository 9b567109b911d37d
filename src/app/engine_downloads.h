#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Starters of the two engine downloads, as background jobs of the editor. Each does nothing while
// a task of its key is listed; otherwise it lists "Getting the ThorVG engine…" ("thorvg") or
// "Getting the card engine…" ("cards") and runs the download worker, whose outcome the task
// drain takes in.
void start_thorvg_download(EditorApp& app, const GuiCtx& ctx);
void start_card_engine_download(EditorApp& app, const GuiCtx& ctx);

// The frame's vector engine check: when the board's painter asked for the engine for a hand
// picture (read and cleared here) and none is loaded, the download starts.
void vector_engine_check(EditorApp& app, const GuiCtx& ctx);

}  // namespace tav
