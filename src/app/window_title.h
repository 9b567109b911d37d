#pragma once

#include <string>

#include "app/editor_app.h"

namespace tav {

// The file part of the window title: the project file's name without its last extension, or
// "Untitled animation" without one, then " •" while there are unsaved changes.
std::string window_title(const EditorApp& app);

// The window's whole title: window_title, " · ", "Tavrolin".
std::string full_window_title(const EditorApp& app);

}  // namespace tav
