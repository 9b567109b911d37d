#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/job_workers.h"

namespace tav {

// Whether a task of `key` is listed: its job runs.
bool task_listed(const EditorApp& app, std::string_view key);

// Starts a background job: unless a task with the same key is listed, lists `task` and runs
// `worker` on a detached thread of its own with a clone of the task channel's sending end and
// the window's waker. Gives whether it started; a thread that can't be had lists nothing.
bool start_job(EditorApp& app, const GuiCtx& ctx, Task task, std::function<void(JobReply)> worker);

// Starts the machine check, "Testing this computer…", unless one runs.
void start_system_test(EditorApp& app, const GuiCtx& ctx);

// Where an item's voice-over clip goes (voice_over_worker adds ".wav"): "narration-{item id}" in
// the project's media folder. Unsaved projects share the data folder's media folder and number
// their items alike, so without a project path the name gets 8 random hex digits,
// "narration-12-3f9a0c1d".
std::filesystem::path narration_clip_base(const std::optional<std::filesystem::path>& project_path,
                                          uint64_t item_id);

}  // namespace tav
