#pragma once

#include <filesystem>
#include <optional>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The file actions of the editor, on the window's thread. An action given as `then` runs only
// after a successful save; a failed or cancelled save drops it.

// New: a blank project with a new history and no path. Open: starts the open dialog. Quit: lets
// the window close and tells it to. None does nothing.
void run_file_action(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> action);

// Save: writes to `path`, then runs `then`; without a path it is Save as.
void save_file(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then);

// Save as: starts the save dialog, which carries `then` to the dialog's result.
void save_file_as(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then);

// Records pending edits, then writes the project whole to `target` (links followed, permissions
// kept), as the project file's text (project_file_text), the media the program made for it
// brought into its media folder first (bring_media). On success `path` becomes `target`, the
// project and its history point to the brought media, nothing is unsaved, the stamp and digest
// are taken anew and the status says "Saved {name}"; on failure "Couldn't save: {reason}", the
// brought copies are removed and nothing else changes. When `target` is `path` and another program
// saved it since this editor last read or wrote it, nothing is written: that save is taken in
// (take_outside_save), so it is reloaded or, with unsaved edits, seen with a warning, and a second
// save then keeps this version. The file's writers' lock (writer_lock.h) is held from that look to
// the rename; while another writer holds it for over two seconds the save fails with "another
// program is saving {name} now; try again in a moment". The stamp kept is that of the file this
// save wrote.
bool write_project_file(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& target);

}  // namespace tav
