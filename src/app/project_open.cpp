#include "app/project_open.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "model/project_file.h"
#include "model/project_text.h"
#include "platform/file_stamp.h"

namespace tav {

bool open_project_file(EditorApp& app, const std::filesystem::path& path) {
    const std::optional<std::string> text = read_project_text(path);
    if (!text) return false;
    // The reader refuses text that is not UTF-8.
    std::expected<Project, std::string> project = project_from_json(*text);
    if (!project) return false;
    app.project = std::move(*project);
    app.committed = app.project;
    app.undo_stack.clear();
    app.redo_stack.clear();
    app.path = path;
    app.unsaved = false;
    app.view_fitted = false;
    app.selection.reset();
    app.textures.textures.clear();
    app.file_stamp = read_file_stamp(path);
    return true;
}

}  // namespace tav
