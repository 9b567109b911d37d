#include "app/file_prompts.h"

#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "app/file_actions.h"
#include "app/status_message.h"
#include "jobs/render_jobs.h"
#include "model/data_folder.h"
#include "platform/folder_listing.h"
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
    app.project = std::move(entry.record.project);
    app.committed = app.project;
    app.undo_stack.clear();
    app.redo_stack.clear();
    app.path.reset();
    if (entry.record.original) app.path = fs::path(*entry.record.original);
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
            app.unsaved = false;
            run_file_action(app, ctx, action);
            return;
        case SaveChoice::Cancel:
            app.pending_action.reset();
            return;
    }
}

void recovery_step(EditorApp& app, GuiCtx& ctx, const RecoveryPromptHook& prompt) {
    if (app.recoverable.empty() || !prompt) return;
    const RecoveryTexts texts =
        recovery_texts(app.recoverable.front(), unix_now_secs().value_or(0), logs_dir());
    const RecoveryChoice choice = prompt(ctx, texts);
    if (choice == RecoveryChoice::none) return;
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
    const uint64_t age = now > saved_at ? now - saved_at : 0;
    if (age < least_minutes_age) return "a minute ago";
    if (age < secs_per_hour) return fmt::format("{} minutes ago", age / secs_per_minute);
    if (age < secs_per_day) return fmt::format("{} hours ago", age / secs_per_hour);
    return fmt::format("{} days ago", age / secs_per_day);
}

std::string recovery_name(const std::optional<std::string>& original) {
    if (original) {
        const fs::path name = fs::path(*original).filename();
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
