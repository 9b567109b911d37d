/*
 * Polls the stamp of the open project's file and swaps in a version that another program wrote.
 * Once the time gate lets a frame through, a stamp unlike the remembered one leads either to a
 * warning or to a new board. The app's stamp is the state both functions share.
 */
#include "app/file_following.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "app/edit_history.h"
#include "app/same_project.h"
#include "app/status_message.h"
#include "model/project_text.h"

namespace tav {

void follow_project_file(EditorApp& app, GuiCtx& ctx) {
    repaint_after(ctx, file_check_repaint_secs);
    const double now = ctx.input_time;
    if (now - app.last_file_check < file_check_secs || app.playing) return;
    app.last_file_check = now;
    if (!app.path) return;

    const std::optional<FileStamp> stamp = read_file_stamp(*app.path);
    if (!stamp || stamp == app.file_stamp) return;
    take_outside_save(app, ctx, *stamp);
}

void take_outside_save(EditorApp& app, GuiCtx& ctx, const FileStamp& stamp) {
    // From here on this version counts as seen, even when it can't be read.
    app.file_stamp = stamp;
    if (app.unsaved) {
        set_status_message(
            app, ctx,
            "The file changed on disk; save to keep your version, or reopen to see theirs.");
        return;
    }

    std::expected<ProjectFileRead, std::string> read = read_project_file(*app.path);
    if (!read) return;
    // The read brings its own stamp, since the file may have been written again after the check;
    // stamp and hash then describe the same content.
    app.file_stamp = read->stamp;
    app.file_sha256 = std::move(read->sha256);
    if (same_project(read->project, app.project)) return;

    push_undo_step(app, std::exchange(app.project, std::move(read->project)));
    // Project and committed copy must match here, or the swap would count as a pending edit, as in
    // fresh_item_untouched.
    app.committed = app.project;
    // The selection is an index: with 3 elements left, 3 is dropped and 2 stays.
    if (app.selection && *app.selection >= app.project.elements.size()) app.selection.reset();
    set_status_message(app, ctx, "Updated from the file (an agent may be working on it)");
}

}  // namespace tav
