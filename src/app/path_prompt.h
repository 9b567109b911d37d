#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/dialog_result.h"
#include "platform/file_dialog.h"

namespace tav {

// The editor's own field for a file's path, asked in place of the system's file dialog when no
// dialog program is installed. The answer it takes becomes the dialog's result.
struct PathPrompt {
    DialogKind kind = DialogKind::save;
    std::string path = {};                 // the field's text
    std::filesystem::path folder = {};     // where a path typed without a folder goes
    std::string filter = {};               // what it asks for, e.g. "Tavrolin project (.tavrodoc)"
    std::string extension = {};            // given to a saved file's name without one
    std::string problem = {};              // why the last answer was not taken
    std::filesystem::path replacing = {};  // an existing file the user was told of once
    std::function<DialogResult(std::filesystem::path)> make_result = {};
};

}  // namespace tav
