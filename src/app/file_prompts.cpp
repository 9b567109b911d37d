/*
 * Turns the answers given in the save, path and recovery dialogs into changes of the editor's
 * state. Each step returns at once unless its state in the app asks for something and its hook is
 * set; it then calls the hook once per frame, and an answer of none leaves that state in place for
 * the next frame. An accepted path goes through prompt_answer before it is applied. The helpers
 * below the steps build the recovery dialog's texts from the autosave's record and the logs
 * folder.
 */
#include "app/file_prompts.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "app/dialog_drain.h"
#include "app/dialog_workers.h"
#include "app/file_actions.h"
#include "app/status_message.h"
#include "jobs/render_jobs.h"
#include "model/data_folder.h"
#include "platform/folder_listing.h"
#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr uint64_t secs_per_minute = 60;
constexpr uint64_t secs_per_hour = 3600;
constexpr uint64_t secs_per_day = 86400;
// Below this an autosave reads "a minute ago" rather than "1 minutes ago".
constexpr uint64_t least_minutes_age = 120;

void delete_autosave(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

void recover(EditorApp& app, GuiCtx& ctx, RecoverableAutosave entry) {
    // The record's project is moved out here, so this has to come after anything that still needs
    // it; the committed copy is then taken from the board, not from the entry.
    app.project = std::move(entry.record.project);
    app.committed = app.project;
    app.undo_stack.clear();
    app.redo_stack.clear();
    app.path.reset();
    if (entry.record.original) app.path = fs::path(*entry.record.original);
    // No stamp on disk equals an empty one, so the next check in follow_project_file passes the
    // file to take_outside_save, where the unsaved flag set below keeps the recovered board from
    // being replaced.
    app.file_stamp.reset();
    app.file_sha256.clear();
    app.unsaved = true;
    app.view_fitted = false;
    app.selection.reset();
    app.textures.textures.clear();
    delete_autosave(entry.path);
    set_status_message(app, ctx, "Recovered. Save to keep it.");
}

}  // namespace

void save_question_step(EditorApp& app, GuiCtx& ctx, const SavePromptHook& prompt) {
    if (!app.pending_action || !prompt) return;
    // Copied out because the answers below reset the optional before they use the action.
    const FileAction action = *app.pending_action;
    switch (prompt(ctx)) {
        case SaveChoice::none:
            return;
        case SaveChoice::Save:
            app.pending_action.reset();
            save_file(app, ctx, action);
            return;
        case SaveChoice::DontSave:
            app.pending_action.reset();
            // Cleared before the action runs, so run_file_action meets a board without unsaved
            // changes.
            app.unsaved = false;
            run_file_action(app, ctx, action);
            return;
        case SaveChoice::Cancel:
            app.pending_action.reset();
            return;
    }
}

void path_prompt_step(EditorApp& app, GuiCtx& ctx, const PathPromptHook& prompt) {
    if (!app.path_prompt || !prompt) return;
    switch (prompt(ctx, *app.path_prompt)) {
        case PathChoice::none:
            return;
        case PathChoice::Cancel:
            app.path_prompt.reset();
            return;
        case PathChoice::Accept:
            break;
    }
    std::expected<fs::path, std::string> chosen = prompt_answer(*app.path_prompt);
    if (!chosen) {
        // The prompt stays set, so the next frame shows it again with this reason beside the typed
        // text.
        app.path_prompt->problem = std::move(chosen.error());
        return;
    }
    // make_result belongs to the prompt, so it has to run before the reset; the reset in turn
    // comes before the result is applied, so that a prompt opened by applying it would not be
    // wiped.
    const DialogResult result = app.path_prompt->make_result(std::move(*chosen));
    app.path_prompt.reset();
    apply_dialog_result(app, ctx, result);
}

std::expected<fs::path, std::string> prompt_answer(PathPrompt& prompt) {
    const std::string_view typed = trim(prompt.path);
    if (typed.empty()) return std::unexpected("Type a path first.");
    fs::path path(typed);
    if (typed == "~" || typed.starts_with("~/")) {
        // substr throws when its start lies past the end, hence the min: "~" is cut at 1 and adds
        // nothing, "~/a/b" is cut at 2 and adds "a/b". Something like "~name" isn't matched and
        // counts as a relative path.
        path = home_dir() / typed.substr(std::min<std::size_t>(typed.size(), 2));
    } else if (path.is_relative()) {
        path = prompt.folder / path;
    }
    // With an error code the checks below don't throw; a place that can't be examined reads as not
    // there.
    std::error_code error;
    if (prompt.kind == DialogKind::open) {
        if (!fs::is_regular_file(path, error))
            return std::unexpected(
                fmt::format("There's no file at {}.", to_valid_utf8(path.native())));
        return path;
    }
    if (!path.has_filename()) return std::unexpected("Type a name for the file after the folder.");
    // Done before the checks on existing files, so they look at the name that will really be
    // written.
    if (!prompt.extension.empty())
        path = with_extension_if_missing(std::move(path), prompt.extension);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error))
        return std::unexpected(
            fmt::format("There's no folder {}.", to_valid_utf8(folder.native())));
    const std::string name = to_valid_utf8(path.filename().native());
    // symlink_status doesn't follow links, so a link whose target is gone still counts as
    // something already there.
    if (fs::exists(fs::symlink_status(path, error))) {
        if (!prompt.extension.empty() && fs::is_directory(path, error))
            return std::unexpected(fmt::format("{} is a folder.", name));
        // Answering with an existing file stores its path and refuses; the same answer again
        // passes. Another existing path differs from the stored one and is asked about anew.
        if (prompt.replacing != path) {
            prompt.replacing = path;
            return std::unexpected(
                fmt::format("{} is already there. Save again to replace it.", name));
        }
    }
    return path;
}

void recovery_step(EditorApp& app, GuiCtx& ctx, const RecoveryPromptHook& prompt) {
    if (app.recoverable.empty() || !prompt) return;
    // Built again on each frame the dialog shows. An unreadable clock gives 0, which
    // recovery_age_text turns into "a minute ago".
    const RecoveryTexts texts =
        recovery_texts(app.recoverable.front(), unix_now_secs().value_or(0), logs_dir());
    const RecoveryChoice choice = prompt(ctx, texts);
    if (choice == RecoveryChoice::none) return;
    // Moved into a local first, because the erase destroys the front element while its path and
    // project are still needed.
    RecoverableAutosave entry = std::move(app.recoverable.front());
    app.recoverable.erase(app.recoverable.begin());
    if (choice == RecoveryChoice::Recover) {
        recover(app, ctx, std::move(entry));
    } else {
        delete_autosave(entry.path);
    }
}

RecoveryTexts recovery_texts(const RecoverableAutosave& entry, uint64_t now, const fs::path& logs) {
    return {.name = recovery_name(entry.record.original),
            .items = entry.record.project.elements.size(),
            .age = recovery_age_text(now, entry.record.saved_at),
            .crash_report = newest_crash_report(logs)};
}

std::string recovery_age_text(uint64_t now, uint64_t saved_at) {
    // The times are unsigned, so a saved_at after now would wrap to a huge age without this test.
    const uint64_t age = now > saved_at ? now - saved_at : 0;
    if (age < least_minutes_age) return "a minute ago";
    // Division drops the remainder: 150 s gives 2 minutes, 7300 s gives 2 hours, 200000 s gives 2
    // days.
    if (age < secs_per_hour) return fmt::format("{} minutes ago", age / secs_per_minute);
    if (age < secs_per_day) return fmt::format("{} hours ago", age / secs_per_hour);
    return fmt::format("{} days ago", age / secs_per_day);
}

std::string recovery_name(const std::optional<std::string>& original) {
    if (original) {
        const fs::path name = fs::path(*original).filename();
        // A path that ends in a separator has no file name and falls through to the untitled text.
        if (!name.empty()) return to_valid_utf8(name.native());
    }
    return "an untitled animation";
}

bool is_crash_report_name(const fs::path& entry) {
    return to_valid_utf8(entry.filename().native()).starts_with("crash-");
}

std::optional<fs::path> newest_crash_report(const fs::path& folder) {
    std::optional<FolderEntryTime> newest;
    for (FolderEntryTime& entry : folder_entry_times(folder)) {
        if (!is_crash_report_name(entry.path)) continue;
        if (!newest || entry.written >= newest->written) newest = std::move(entry);
    }
    if (!newest) return std::nullopt;
    return std::move(newest->path);
}

}  // namespace tav
