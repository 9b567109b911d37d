#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Starters of the file dialogs, on the window's thread: each runs its dialog on a thread of its
// own and returns at once; the choice comes back on the editor's dialog channel, a cancel sends
// nothing. With no dialog program installed, the editor's own field (`path_prompt`) asks for the
// path instead: a save's proposed name in the start folder, which is the project's folder, else
// Documents. While the field asks, no dialog starts.

// The open dialog for a project file.
void start_open_dialog(EditorApp& app, GuiCtx& ctx);

// The save dialog for the project, carrying `then` to the result.
void start_save_as_dialog(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then);

// The open dialog for a picture, SVG or Lottie file to add.
void start_picture_dialog(EditorApp& app, GuiCtx& ctx);

// The open dialog for the project's music file.
void start_music_dialog(EditorApp& app, GuiCtx& ctx);

// The save dialog for the export's file, or its frames folder, as the export window's kind says;
// the name offered is the project file's stem, or "My animation".
void start_export_target_dialog(EditorApp& app, GuiCtx& ctx);

// The open dialog for the user's own hand picture.
void start_hand_picture_dialog(EditorApp& app, GuiCtx& ctx);

// Whether a file name has an extension: not when it is empty or "..", holds no '.', or its only
// '.' is its first character. A name ending in '.' has an empty one.
bool file_name_has_extension(std::string_view name);

// The path with ".{extension}" after its file name when that name has none; a path without a
// file name is kept.
std::filesystem::path with_extension_if_missing(std::filesystem::path path,
                                                std::string_view extension);

}  // namespace tav
