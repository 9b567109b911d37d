#pragma once

#include <optional>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Starters of the file dialogs, on the window's thread: each runs its dialog on a thread of its
// own and returns at once; the choice comes back on the editor's dialog channel.

// The open dialog for a project file.
void start_open_dialog(EditorApp& app, GuiCtx& ctx);

// The save dialog for the project, carrying `then` to the result.
void start_save_as_dialog(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then);

}  // namespace tav
