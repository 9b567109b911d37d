#pragma once

#include "app/window_row.h"
#include "app/window_states.h"

namespace tav {

// Opens the window; until the first machine report arrives, each opening asks for one.
void open_voice_music_window(EditorApp& app, GuiCtx& ctx);

// The frame's Voice & music window step, while open: the window through `draw`, then its
// requests, then the open flag as the window left it.
void voice_music_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Carries the requests out after the window, in order: repair ("install:repair"), clean-up
// ("install:cleanup"), test again (the report dropped, then start_system_test), install
// ("install:{id}", "Installing {title}…" or "Installing model…"); each refused while its key is
// listed.
void run_voice_music_requests(EditorApp& app, GuiCtx& ctx, const VoiceMusicRequests& requests);

}  // namespace tav
