#include "cli/cli_export.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <expected>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "cards/browser_session.h"
#include "cli/project_argument.h"
#include "export/output_check.h"
#include "export/output_names.h"
#include "export/render_video.h"
#include "jobs/render_jobs.h"
#include "jobs/render_queue.h"
#include "model/timing.h"
#include "model/video_length.h"
#include "process/signal_stop.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

constexpr auto report_interval = 400ms;

// Ends the job's record, when the run has a job.
void finish_job(const std::optional<std::string>& job, std::string_view state,
                std::string_view message) {
    if (job) finish_render_job(*job, state, message);
}

// A failure: the text on stderr and in the job's record, and the exit code to end with.
int fail(const std::optional<std::string>& job, const std::string& message, int code) {
    fmt::print(stderr, "{}\n", message);
    finish_job(job, "failed", message);
    return code;
}

// A failure before rendering because the command was used wrongly: exit code 2.
int refuse(const std::optional<std::string>& job, const std::string& message) {
    return fail(job, message, 2);
}

void report_cancelled(const std::optional<std::string>& job) {
    fmt::print(stderr, "Cancelled.\n");
    finish_job(job, "cancelled", "Cancelled.");
}

// The job's heartbeat: progress and the running state.
void write_heartbeat(std::string_view id, uint32_t frame, uint32_t total) {
    update_render_job(id, [frame, total](JobInfo& job) {
        job.frame = frame;
        job.total = total;
        job.state = "running";
        if (total != 0) job.message = fmt::format("Rendering frame {} of {}", frame, total);
    });
}

// The reporter thread from `start` on, stopped and joined before the run reports, however the run
// ends: by the run, or by a signal's stop that the run outlived. Once stopped it never starts.
class ReporterThread {
  public:
    ReporterThread(const std::optional<std::string>& job, ExportProgress& progress)
        : job_(job), progress_(progress) {}
    ~ReporterThread() { stop(); }
    ReporterThread(const ReporterThread&) = delete;
    ReporterThread& operator=(const ReporterThread&) = delete;

    void start() {
        const std::lock_guard hold(lock_);
        if (stopped_) return;
        thread_ = std::jthread([this](std::stop_token stop) {
            try {
                report_render_progress(job_, progress_, stop);
            } catch (...) {
                // A faulty reporter costs the progress display only; the export goes on.
            }
        });
    }

    void stop() {
        const std::lock_guard hold(lock_);
        stopped_ = true;
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
    }

  private:
    const std::optional<std::string>& job_;
    ExportProgress& progress_;
    std::mutex lock_;
    bool stopped_ = false;
    std::jthread thread_;
};

}  // namespace

void report_render_progress(const std::optional<std::string>& job, ExportProgress& progress,
                            std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any woken;
    std::unique_lock hold(lock);
    while (!stop.stop_requested()) {
        const uint32_t total = progress.total.load(std::memory_order_relaxed);
        const uint32_t frame = progress.frame.load(std::memory_order_relaxed);
        if (job) {
            write_heartbeat(*job, frame, total);
            if (render_job_cancel_asked(*job))
                progress.cancel.store(true, std::memory_order_relaxed);
        } else if (total != 0) {
            fmt::print(stderr, "\rRendering frame {} of {}", frame, total);
            std::fflush(stderr);
        }
        // A stop wakes it at once: the run does not wait out the interval once it is done.
        woken.wait_for(hold, stop, report_interval, [] { return false; });
    }
    // The last count, so a run quicker than the interval still ends with its frames counted.
    if (job) {
        write_heartbeat(*job, progress.frame.load(std::memory_order_relaxed),
                        progress.total.load(std::memory_order_relaxed));
    } else {
        fmt::print(stderr, "\n");
    }
}

int run_cli_export(const std::optional<std::string>& project_arg, const std::string& out,
                   uint32_t quality, const std::optional<std::string>& shapes,
                   const std::optional<std::string>& job) {
    if (!project_arg) {
        return refuse(job,
                      "Give the project to export, e.g. tavrolin talk.tavrodoc --export "
                      "talk.mp4");
    }
    const std::expected<Project, std::string> project = read_project_argument(*project_arg);
    if (!project) return refuse(job, project.error());
    std::vector<Shape> shape_list{project->shape};
    if (shapes) {
        std::expected<std::vector<Shape>, std::string> parsed = parse_shape_list(*shapes);
        if (!parsed) return refuse(job, parsed.error());
        shape_list = std::move(*parsed);
    }
    // Every output's place is checked before the first is drawn, so that a later shape's cannot
    // fail after the work on the earlier ones.
    const std::vector<ShapeOutput> outputs = shape_output_paths(out, shape_list);
    const float length = compute_total_secs(*project);
    for (const ShapeOutput& output : outputs) {
        const OutputKind kind = output_kind_for_path(output.path);
        const std::expected<void, std::string> place = check_export_output(
            output.path, kind, export_frame_count(length, frames_per_second(kind)));
        if (!place) return fail(job, place.error(), 1);
    }

    ExportProgress progress;
    ReporterThread reporter(job, progress);
    SignalStop signals({.stop = [&progress] { progress.cancel.store(true); },
                        .overdue =
                            [&reporter, &job] {
                                reporter.stop();
                                report_cancelled(job);
                            }});
    if (const auto warning = long_video_warning(length, shape_list)) {
        fmt::print(stderr, "{}\n", *warning);
    }
    // A background render first waits for its turn and holds its slot until it returns.
    ExportOutcome last = export_cancelled();
    std::optional<UniqueFd> slot;
    if (job) {
        std::expected<std::optional<UniqueFd>, std::string> waited =
            wait_for_render_slot(*job, progress.cancel);
        if (waited) slot = std::move(*waited);
        if (!waited) last = export_failed(std::move(waited.error()));
    }
    const auto start = std::chrono::steady_clock::now();

    // A job's output takes its name only under the job's lock with no cancel asked, and the lock is
    // held until the job's end is recorded: a cancel acknowledged is never published, and one that
    // comes later finds the job ended. A lock that can't be had leaves the marker to decide.
    UniqueFd ending;
    if (job) {
        progress.publish = [&job, &ending] {
            if (std::expected<UniqueFd, std::string> lock = lock_render_job(*job))
                ending = std::move(*lock);
            return !render_job_cancel_asked(*job);
        };
    }
    std::vector<std::string> saved;
    if (!job || slot) {
        reporter.start();
        for (const ShapeOutput& output : outputs) {
            // An earlier output of several is in place: a cancel may now stop the next.
            ending.reset();
            progress.finished.store(false, std::memory_order_relaxed);
            last = render_video(*project, output.path, quality, output.shape, progress);
            if (last.end != ExportEnd::Saved) break;
            saved.push_back(last.text);
        }
    }
    reporter.stop();
    close_card_engine();
    signals.finish();

    // A signal's stop may end the output with the failure of a child it ended; what was saved
    // before it still counts.
    if (const int signal = signals.signal(); signal != 0 && last.end != ExportEnd::Saved) {
        report_cancelled(job);
        return stopped_exit_code(signal);
    }
    switch (last.end) {
        case ExportEnd::Saved: {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const std::string message =
                fmt::format("Saved {} in {:.1f} s", fmt::join(saved, ", "), took.count());
            fmt::print("{}\n", message);
            std::fflush(stdout);
            finish_job(job, "done", message);
            return 0;
        }
        case ExportEnd::Cancelled:
            report_cancelled(job);
            return 1;
        case ExportEnd::Failed:
            break;
    }
    return fail(job, last.text, 1);
}

}  // namespace tav
