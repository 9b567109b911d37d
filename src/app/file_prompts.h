#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"
#include "app/prompt_choices.h"
#include "model/autosave_files.h"

namespace tav {

// The frame's save question and recovery dialog, drawn through the FrameDrawing hooks and acted
// on in the same frame. An empty hook answers nothing.

// While `pending_action` waits: Save clears it and saves, running the action after a successful
// save; Don't save clears it and `unsaved`, then runs the action; Cancel only clears it.
void save_question_step(EditorApp& app, GuiCtx& ctx, const SavePromptHook& prompt);

// While `recoverable` holds autosaves, offers the first (the newest). Recover makes its project
// the board, with no history, its original file as the path, no stamp and `unsaved` set; Recover
// and Discard both take it off the list and delete its file (a failure is ignored).
void recovery_step(EditorApp& app, GuiCtx& ctx, const RecoveryPromptHook& prompt);

// While `path_prompt` asks: Cancel clears it; Accept takes the typed path (prompt_answer) and
// acts on it as on the dialog's answer, or shows why it can't be taken and keeps asking.
void path_prompt_step(EditorApp& app, GuiCtx& ctx, const PathPromptHook& prompt);

// The path the prompt's text names: "~" stands for the home folder and a path without a folder
// lies in the prompt's folder; a saved file without an extension gets the prompt's. Refused with
// the reason: an empty field; for an open, no file there; for a save, no name, no such folder, a
// folder in place of a file, or, the first time the same path is answered, a file already there
// (remembered in `replacing`).
std::expected<std::filesystem::path, std::string> prompt_answer(PathPrompt& prompt);

// The texts of the dialog for `entry` at Unix time `now`, the logs folder listed for the newest
// crash report.
RecoveryTexts recovery_texts(const RecoverableAutosave& entry, uint64_t now,
                             const std::filesystem::path& logs);

// How long ago `saved_at` was at `now` (Unix seconds; a future time counts as now): "a minute ago"
// under 120 s, then whole minutes, hours and days.
std::string recovery_age_text(uint64_t now, uint64_t saved_at);

// The file name of `original` as valid text, or "an untitled animation" without one.
std::string recovery_name(const std::optional<std::string>& original);

// A folder entry whose name, as valid text, starts with "crash-".
bool is_crash_report_name(const std::filesystem::path& entry);

// The crash report in `folder` written last; of equal times the one listed later. None when the
// folder holds none or can't be listed.
std::optional<std::filesystem::path> newest_crash_report(const std::filesystem::path& folder);

}  // namespace tav
