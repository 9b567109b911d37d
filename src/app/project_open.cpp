/*
 * Reads the whole project before touching the editor, then replaces the open one and resets the
 * state tied to it.
 */
#include "app/project_open.h"

#include <expected>
#include <string>
#include <utility>

#include "model/project_text.h"

namespace tav {

bool open_project_file(EditorApp& app, const std::filesystem::path& path) {
    std::expected<ProjectFileRead, std::string> read = read_project_file(path);
    if (!read) return false;
    app.project = std::move(read->project);
    // Copied after the move, so the loaded project itself is the state edits start from.
    app.committed = app.project;
    app.undo_stack.clear();
    app.redo_stack.clear();
    app.path = path;
    app.unsaved = false;
    app.view_fitted = false;
    app.selection.reset();
    app.textures.textures.clear();
    app.file_stamp = read->stamp;
    app.file_sha256 = std::move(read->sha256);
    return true;
}

}  // namespace tav
