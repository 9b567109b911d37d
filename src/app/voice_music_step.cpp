/*
 * Runs the Voice & music window for a frame and turns what was asked in it into background jobs.
 * Drawing only fills in `requests`; the jobs start after the draw returns, from
 * run_voice_music_requests. Each job carries a key from install_job_key, except the system test,
 * which start_system_test handles.
 */
#include "app/voice_music_step.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "ai/model_catalogue.h"
#include "app/editor_app.h"
#include "app/job_start.h"
#include "app/job_workers.h"

namespace tav {

void open_voice_music_window(EditorApp& app, GuiCtx& ctx) {
    app.voice_music_window.open = true;
    if (!app.voice_music_window.machine_report) start_system_test(app, ctx);
}

void voice_music_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    VoiceMusicWindow& window = app.voice_music_window;
    if (!window.open) return;
    // Emptied before drawing, since carrying requests out does not clear them: a leftover one
    // would be asked again every frame.
    window.requests = {};
    bool open = true;
    if (draw) draw(app, ctx, open);
    run_voice_music_requests(app, ctx, window.requests);
    // Stored last, so a request made in the frame that closes the window is still carried out.
    window.open = open;
}

void run_voice_music_requests(EditorApp& app, GuiCtx& ctx, const VoiceMusicRequests& requests) {
    if (requests.repair_ai) {
        start_job(app, ctx, Task{"Repairing the AI setup…", install_job_key(repair_job_id)},
                  ai_repair_worker);
    }
    if (requests.remove_old_python) {
        start_job(app, ctx, Task{"Removing the old Python setup…", install_job_key(cleanup_job_id)},
                  python_cleanup_worker);
    }
    if (requests.test_again) {
        app.voice_music_window.machine_report.reset();
        start_system_test(app, ctx);
    }
    if (requests.install) {
        const std::span<const AiModel> catalogue = ai_catalogue();
        const auto model = std::ranges::find(catalogue, *requests.install, &AiModel::id);
        // An id the catalogue lacks still starts the job, under the plain word "model".
        const std::string_view title =
            model != catalogue.end() ? model->title : std::string_view("model");
        // The job takes its own copy of the id, because the window's requests are emptied at its
        // next drawn frame.
        start_job(app, ctx,
                  Task{fmt::format("Installing {}…", title), install_job_key(*requests.install)},
                  [id = *requests.install](JobReply reply) mutable {
                      model_install_worker(std::move(id), std::move(reply));
                  });
    }
}

}  // namespace tav
