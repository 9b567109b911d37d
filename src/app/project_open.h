#pragma once

#include <filesystem>
#include <string_view>

#include "app/editor_app.h"

namespace tav {

// What people are told when a file they chose or dropped doesn't open as a project.
inline constexpr std::string_view not_a_project_message = "That file isn't a Tavrolin project.";

// Loads the project file into the editor: a new history, `path` set, nothing unsaved, no
// selection, the view to be fitted again and the previous project's pictures let go. False, with
// nothing changed, when it isn't a regular file holding a project in UTF-8 (read without waiting,
// so a FIFO or a device is refused at once).
bool open_project_file(EditorApp& app, const std::filesystem::path& path);

}  // namespace tav
