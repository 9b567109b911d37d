#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/result_actions.h"

namespace tav {

// Takes in every file-dialog answer waiting on the editor's dialog channel, in the order sent,
// without waiting: Open opens the project ("That file isn't a Tavrolin project." when it can't),
// SaveAs writes it and then runs the action that waited, Picture goes to `actions`, ExportTarget
// starts an export batch (start_export_run), Music sets the project's music with no tempo,
// HandPicture makes the picture the drawing hand.
void drain_dialog_results(EditorApp& app, GuiCtx& ctx, const ResultActions& actions);

}  // namespace tav
