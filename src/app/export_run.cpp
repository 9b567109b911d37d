#include "app/export_run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <expected>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>

#include "app/edit_history.h"
#include "app/status_message.h"
#include "export/output_names.h"
#include "export/probe_tool.h"
#include "export/render_video.h"
#include "process/crash_report.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// How soon a frame follows while a batch runs, so its progress stays current.
constexpr double export_repaint_secs = 0.2;

// A target the user named "-clip.mp4" in the current folder would read as an option to the
// programs it is handed to.
fs::path option_safe(const fs::path& target) {
    if (!target.native().starts_with('-')) return target;
    return fs::path(".") / target;
}

ExportOutcome render_guarded(const RenderOutput& render, const Project& project,
                             const ShapeOutput& output, uint32_t quality,
                             ExportProgress& progress) {
    try {
        return render(project, output.path, quality, output.shape, progress);
    } catch (...) {
        report_caught_exception(std::current_exception());
        return export_failed(std::string(export_stopped_message));
    }
}

// The file names of a batch of several outputs, joined by ", "; empty for one output.
std::string batch_names(const std::vector<ShapeOutput>& outputs) {
    std::string names;
    if (outputs.size() < 2) return names;
    for (const ShapeOutput& output : outputs) {
        if (!names.empty()) names += ", ";
        names += output.path.filename().string();
    }
    return names;
}

}  // namespace

std::vector<Shape> export_shapes(const EditorApp& app) {
    const std::vector<Shape>& ticked = app.export_window.shapes;
    if (ticked.empty()) return {app.project.shape};
    std::vector<Shape> shapes;
    for (const Shape shape : {Shape::Wide, Shape::Tall, Shape::Square}) {
        if (std::ranges::find(ticked, shape) != ticked.end()) shapes.push_back(shape);
    }
    return shapes;
}

void start_export_run(EditorApp& app, GuiCtx& ctx, const fs::path& target) {
    if (app.export_run) {
        set_status_message(app, ctx, export_running_message);
        return;
    }
    commit_changes(app);
    const fs::path path = option_safe(target);
    auto progress = std::make_shared<ExportProgress>();
    Channel<ExportOutcome> channel = make_channel<ExportOutcome>();
    std::vector<ShapeOutput> outputs = shape_output_paths(path, export_shapes(app));
    try {
        std::thread([progress, outputs, project = app.project, quality = app.export_window.quality,
                     results = std::move(channel.tx), waker = ctx.waker]() mutable {
            export_worker(std::move(progress), std::move(outputs), std::move(project), quality,
                          std::move(results), std::move(waker), render_video);
        }).detach();
    } catch (const std::system_error& error) {
        set_status_message(app, ctx, fmt::format("Couldn't start the export: {}.", error.what()));
        return;
    }
    app.export_run = ExportRun{.results = std::move(channel.rx),
                               .outputs = std::move(outputs),
                               .project = app.project,
                               .progress = std::move(progress),
                               .quality = app.export_window.quality,
                               .kind = output_kind_for_path(path)};
}

void finish_export_run(EditorApp& app, GuiCtx& ctx) {
    if (!app.export_run) return;
    repaint_after(ctx, export_repaint_secs);
    std::expected<ExportOutcome, RecvError> received = app.export_run->results.try_recv();
    if (!received && received.error() == RecvError::empty) return;
    // A worker that could not even send its outcome has gone all the same.
    const ExportOutcome outcome =
        received ? std::move(*received) : export_failed(std::string(export_stopped_message));
    const std::string names = batch_names(app.export_run->outputs);
    app.export_run.reset();
    // An MP4 export may have fetched ffmpeg, and ffplay with it.
    app.ffmpeg_found = probe_tool("ffmpeg");
    app.ffplay_found = probe_tool("ffplay");
    switch (outcome.end) {
        case ExportEnd::Cancelled:
            set_status_message(app, ctx, "Export cancelled");
            break;
        case ExportEnd::Failed:
            fmt::print(stderr, "{}\n", outcome.text);
            set_status_message(app, ctx, outcome.text);
            break;
        case ExportEnd::Saved:
            set_status_message(app, ctx,
                               names.empty() ? fmt::format("Saved {}", outcome.text)
                                             : fmt::format("Saved {} in {}", names, outcome.text));
            break;
    }
}

void export_worker(std::shared_ptr<ExportProgress> progress, std::vector<ShapeOutput> outputs,
                   Project project, uint32_t quality, Sender<ExportOutcome> results,
                   std::shared_ptr<Waker> waker, const RenderOutput& render) {
    try {
        progress->outputs = static_cast<uint32_t>(outputs.size());
        ExportOutcome outcome = export_failed(std::string(export_stopped_message));
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            // The mark is cleared before the index moves on, so whoever reads the index and then
            // the mark never sees the last output's mark under the new index (the exit hand-off
            // relies on it).
            progress->finished = false;
            progress->output = static_cast<uint32_t>(i);
            outcome = render_guarded(render, project, outputs[i], quality, *progress);
            if (outcome.end != ExportEnd::Saved) break;
        }
        if (outcome.end == ExportEnd::Saved && outputs.size() > 1) {
            const fs::path last(outcome.text);
            if (last.has_parent_path()) outcome = export_saved(last.parent_path());
        }
        results.send(std::move(outcome));
    } catch (...) {
        // Out of memory even for the outcome: the channel closes as the thread ends, which the
        // editor takes for a stopped export.
        report_caught_exception(std::current_exception());
    }
    if (waker) waker->wake();
}

}  // namespace tav
