#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "export/export_records.h"

namespace tav {

// The right end of the top bar, laid out right to left inside the current window: the video's
// length, the file's name, the export with its progress and stop button or the first background
// task, and the status message for five seconds after it was posted.
void status_strip(EditorApp& app, GuiCtx& ctx);

// How much of an export batch is done, 0 to 1: the outputs finished plus the current one's share
// of its frames, over the outputs. A frame total or an output count of 0 counts as 1. Each field is
// read on its own while the export thread writes them, so the share may lag a frame behind.
float export_fraction(const ExportProgress& progress);

}  // namespace tav
