#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The right end of the top bar, laid out right to left: the video's length, the file's name, the
// export with its progress and stop button or the first background task, and the status message
// for five seconds after it was posted.
void status_strip(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
