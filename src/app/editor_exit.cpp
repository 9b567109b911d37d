#include "app/editor_exit.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "app/sound_preview.h"
#include "cards/browser_session.h"
#include "jobs/render_jobs.h"
#include "model/project_file.h"
#include "platform/atomic_file.h"
#include "process/crash_report.h"

namespace tav {
namespace {

// How long the exit waits for an output whose frames are all drawn to finish encoding.
constexpr std::chrono::seconds encoding_wait{120};

// Runs one step of the exit; a fault in it is reported and the next step runs all the same.
template <class Step>
void run_exit_step(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
        report_caught_exception(std::current_exception());
    }
}

// Stops the batch and gives its unfinished outputs to background renders of the same project,
// written beside the jobs. The batch's thread is never joined: it finds nobody listening.
void hand_off_export(ExportRun run) {
    // The index first, then the mark: the worker clears the mark before it moves the index on, so
    // a set mark belongs to this output. Both are read before the cancel, which ends the frame
    // loop and sets the mark too.
    uint32_t first = run.progress->output;
    const bool frames_done = run.progress->finished;
    run.progress->cancel = true;
    if (frames_done) {
        // The output is as good as made: whatever the wait gives, it counts as done.
        (void)run.results.recv_until(std::chrono::steady_clock::now() + encoding_wait);
        ++first;
    }
    if (first >= run.outputs.size()) return;
    const std::expected<std::string, std::string> json = project_to_json(run.project);
    if (!json) return;
    const std::filesystem::path project =
        jobs_folder() / fmt::format("handoff-{}.{}", getpid(), "tavrodoc");
    if (!write_file_atomic(project, *json)) return;
    for (std::size_t i = first; i < run.outputs.size(); ++i) {
        const ShapeOutput& output = run.outputs[i];
        (void)launch_render_job(project, output.path, run.quality, output.shape);
    }
}

}  // namespace

void on_exit(EditorApp& app) {
    run_exit_step([&] { stop_sound_preview(app); });
    run_exit_step([&] {
        if (std::optional<ExportRun> run = std::exchange(app.export_run, std::nullopt))
            hand_off_export(std::move(*run));
    });
    run_exit_step([] { close_card_engine(); });
    // The claim is this editor's own file, which may not be the process id's plain name when a
    // crashed editor with the same id left that one for recovery.
    run_exit_step([&] {
        if (app.autosave_live && app.autosave_claim) {
            release_autosave(*app.autosave_claim);
            app.autosave_claim.reset();
        }
    });
}

}  // namespace tav
