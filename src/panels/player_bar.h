#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"

namespace tav {

// The player's bar, in its panel: play or pause, restart, the time, the position slider, the
// three shape tiles and close. Changes only `state` and `preview_shape`.
void player_bar(EditorApp& app, GuiCtx& ctx, PlayState& state);

}  // namespace tav
