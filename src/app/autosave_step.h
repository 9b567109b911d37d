#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Seconds of input time that unsaved work waits before it is autosaved, and the repaint that
// lets an idle window reach that mark.
inline constexpr double autosave_interval_secs = 60.0;
inline constexpr double autosave_repaint_secs = 30.0;

// While autosave is live: when there are unsaved changes and more than autosave_interval_secs of
// input time passed since the last attempt, writes the board to this editor's autosave file,
// claiming one first when it holds none. Failures are silent and retried after the next interval.
void autosave_step(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
