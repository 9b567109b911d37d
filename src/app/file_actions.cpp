#include "app/file_actions.h"

#include <cerrno>
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "app/dialog_workers.h"
#include "app/edit_history.h"
#include "app/file_following.h"
#include "app/saved_media.h"
#include "app/status_message.h"
#include "model/autosave_files.h"
#include "model/media_references.h"
#include "model/project.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_stamp.h"
#include "platform/sha256.h"
#include "platform/unicode.h"
#include "platform/writer_lock.h"

namespace tav {
namespace {

void start_new_project(EditorApp& app) {
    app.project = new_project();
    app.committed = app.project;
    app.undo_stack.clear();
    app.redo_stack.clear();
    app.path.reset();
    app.unsaved = false;
    app.view_fitted = false;
    app.selection.reset();
}

// How long a Save waits for another writer of the file to finish.
constexpr auto save_lock_wait = std::chrono::seconds(2);

bool save_failed(EditorApp& app, const GuiCtx& ctx, std::string_view reason) {
    set_status_message(app, ctx, fmt::format("Couldn't save: {}", reason));
    return false;
}

}  // namespace

void run_file_action(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> action) {
    if (!action) return;
    switch (*action) {
        case FileAction::New:
            start_new_project(app);
            break;
        case FileAction::Open:
            start_open_dialog(app, ctx);
            break;
        case FileAction::Quit:
            app.close_allowed = true;
            ctx.close = true;
            break;
    }
}

void save_file(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then) {
    if (!app.path) {
        save_file_as(app, ctx, then);
        return;
    }
    const std::filesystem::path target = *app.path;
    if (write_project_file(app, ctx, target)) run_file_action(app, ctx, then);
}

void save_file_as(EditorApp& app, GuiCtx& ctx, std::optional<FileAction> then) {
    start_save_as_dialog(app, ctx, then);
}

bool write_project_file(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& target) {
    commit_changes(app);
    // No other writer of the file runs from the look for its save to this one's rename. The wait
    // is short: the window stands still meanwhile, and an agent's long call holds the lock for
    // its length.
    const auto deadline = std::chrono::steady_clock::now() + save_lock_wait;
    const std::expected<WriterLock, int> lock =
        WriterLock::take(target, [&] { return std::chrono::steady_clock::now() >= deadline; });
    if (!lock) {
        return save_failed(
            app, ctx,
            lock.error() == ECANCELED
                ? fmt::format("another program is saving {} now; try again in a moment",
                              to_valid_utf8(target.filename().string()))
                : errno_text(lock.error()));
    }
    // Another program's save since this editor last read or wrote the file is never replaced
    // unseen: it is taken in as the file's follower takes it, and the next save keeps this one.
    if (app.path == target && app.file_stamp &&
        file_changed_since(target, *app.file_stamp, app.file_sha256)) {
        if (const std::optional<FileStamp> theirs = read_file_stamp(target)) {
            take_outside_save(app, ctx, *theirs);
            return false;
        }
    }
    // The media the program made come into the project's folder, and the file names them there.
    const BroughtMedia brought = bring_media(app.project, app.path, target);
    Project saved = app.project;
    repoint_media(saved, brought);
    const std::expected<std::string, std::string> text = project_file_text(saved, target);
    if (!text) {
        finish_bringing_media(brought, false);
        return save_failed(app, ctx, text.error());
    }
    const std::expected<FileStamp, int> written = write_file_atomic_stamped(target, *text);
    finish_bringing_media(brought, written.has_value());
    if (!written) return save_failed(app, ctx, errno_text(written.error()));

    app.project = std::move(saved);
    repoint_media(app.committed, brought);
    for (Project& step : app.undo_stack)
        repoint_media(step, brought);
    for (Project& step : app.redo_stack)
        repoint_media(step, brought);
    app.file_stamp = *written;
    app.file_sha256 = sha256_hex(*text);
    app.path = target;
    app.unsaved = false;
    // The autosave now holds older work than the file: it must not be offered after a crash.
    // The next autosave claims a new file.
    if (app.autosave_claim) {
        release_autosave(*app.autosave_claim);
        app.autosave_claim.reset();
    }
    set_status_message(app, ctx,
                       fmt::format("Saved {}", to_valid_utf8(target.filename().string())));
    return true;
}

}  // namespace tav
