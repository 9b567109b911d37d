/*
 * Starts background jobs and keeps to one job per task key. The app's task list is the only record
 * of what runs: a key found there blocks a second start, and a new task is added once its thread
 * exists. The thread is detached, so the worker answers solely through the channel end and waker
 * in its JobReply.
 */
#include "app/job_start.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>

#include "model/data_folder.h"

namespace tav {

bool task_listed(const EditorApp& app, std::string_view key) {
    return std::ranges::any_of(app.tasks, [key](const Task& listed) { return listed.key == key; });
}

bool start_job(EditorApp& app, const GuiCtx& ctx, Task task, std::function<void(JobReply)> worker) {
    if (task_listed(app, task.key)) return false;
    try {
        std::thread([worker = std::move(worker),
                     reply = JobReply{app.task_results.tx, ctx.waker}]() mutable {
            worker(std::move(reply));
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // Listed only after the thread has started; listed earlier, a failed start would leave an
    // entry that no worker answers and that blocks its key.
    app.tasks.push_back(std::move(task));
    return true;
}

void start_system_test(EditorApp& app, const GuiCtx& ctx) {
    start_job(app, ctx, Task{"Testing this computer…", std::string(device_job_key)},
              machine_check_worker);
}

std::filesystem::path narration_clip_base(const std::optional<std::filesystem::path>& project_path,
                                          uint64_t item_id) {
    const std::filesystem::path folder = media_folder(project_path);
    if (project_path) return folder / fmt::format("narration-{}", item_id);
    return folder / fmt::format("narration-{}-{:08x}", item_id, arc4random());
}

}  // namespace tav
