#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Takes in every file-dialog answer waiting on the editor's dialog channel, in the order sent,
// without waiting: Open opens the project (not_a_project_message when it can't), SaveAs writes it
// and then runs the action that waited, Picture is added at the default place (import_picture),
// ExportTarget starts an export batch (start_export_run), Music sets the project's music with no
// tempo, HandPicture makes the picture the drawing hand.
void drain_dialog_results(EditorApp& app, GuiCtx& ctx);

// Acts on one answer as the drain does.
void apply_dialog_result(EditorApp& app, GuiCtx& ctx, const DialogResult& result);

}  // namespace tav
