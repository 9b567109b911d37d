// The sample project exported to a 1080p MP4 from the editor, against the same export through
// render_video alone. The editor's run opens the real window on the sample, lets it settle (its
// card render, which the editor starts in the background, in), and starts the export as the save
// dialog's answer does (start_export_run); the window keeps running the editor's whole frame
// (update with its panels) while it exports, repainting as the running export asks, until the
// outcome is taken in. Its time runs from the start to the frame that takes the outcome in. The
// card and the soundtrack mix are made once before any timing, so both sides find them ready; runs
// are taken in pairs, and the median of three pairs' ratios is given. It prints the editor's median
// frame during its exports (each frame's own work, waits excluded), which must stay under 100 ms;
// the last line is the editor's export time over the export alone. Without a display it runs itself
// again under Xvfb (tools/with-display).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "app/editor_app.h"
#include "app/export_run.h"
#include "app/update.h"
#include "cards/browser_session.h"
#include "panels/editor_drawing.h"
#include "panels/window_runner.h"

#include "bench_run.h"
#include "editor_bench.h"
#include "sample_export.h"

namespace editor_export_bench {
namespace {

using namespace tav;
using bench::Clock;
namespace fs = std::filesystem;

constexpr uint32_t quality = 1080;
constexpr int runs = 3;
// Before the export starts, frames run for at least a second (the view fits, textures and fonts
// settle) and until the board's card renders, which the editor starts in the background when it
// opens, are in; a user exports an editor that stands still.
constexpr double settle_secs = 1.0;
constexpr double settle_give_up_secs = 120.0;
constexpr double settle_repaint_secs = 0.1;

struct EditorExport {
    double secs = 0;
    std::vector<double> frame_ms;  // the frames while it ran
};

// None, with the reason on standard error, when the export didn't save.
std::optional<EditorExport> time_editor_export(const Project& sample, const fs::path& out) {
    EditorApp app;
    app.project = sample;
    app.committed = sample;
    app.export_window.quality = quality;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    EditorExport timed;
    Clock::time_point start;
    bool started = false;
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        // Frame n's work is reported to frame n + 1.
        if (started) timed.frame_ms.push_back(ctx.frame_interval * 1000.0);
        update(app, ctx, drawing);
        if (!started && ctx.input_time >= settle_secs &&
            (bench::cards_in(app) || ctx.input_time >= settle_give_up_secs)) {
            start = Clock::now();
            start_export_run(app, ctx, out);
            started = true;
        }
        if (!started) repaint_after(ctx, settle_repaint_secs);
        if (started && !app.export_run) {
            timed.secs = bench::seconds_since(start);
            ctx.close = true;
        }
    };
    // The editor's textures belong to the window's store.
    hooks.exit = [&app] { app.textures = {}; };
    if (run_window({}, hooks) != 0) return std::nullopt;
    const std::string saved = fmt::format("Saved {}", out.string());
    if (app.status != saved) {
        fmt::print(stderr, "The editor's export to {} failed: {}\n", out.string(),
                   app.status.value_or("no message"));
        return std::nullopt;
    }
    return timed;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return bench::run_with_display(argv);
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    const Project& sample = *read;
    if (!bench::prepare_for_export(sample)) return 1;

    double alone_secs = 1e30;
    double editor_secs = 1e30;
    std::vector<double> ratios;
    std::vector<double> frame_ms;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> alone = bench::time_export(sample, dir / "alone.mp4", quality);
        if (!alone) return 1;
        alone_secs = std::min(alone_secs, *alone);
        const std::optional<EditorExport> editor = time_editor_export(sample, dir / "editor.mp4");
        if (!editor) return 1;
        editor_secs = std::min(editor_secs, editor->secs);
        ratios.push_back(editor->secs / *alone);
        frame_ms.insert(frame_ms.end(), editor->frame_ms.begin(), editor->frame_ms.end());
    }
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    const double median_frame = bench::median(frame_ms);
    fmt::print("export alone: {:.2f} s at best; from the editor: {:.2f} s at best\n", alone_secs,
               editor_secs);
    fmt::print("editor frame during the export: median {:.2f} ms of {} frames ({} 100 ms)\n",
               median_frame, frame_ms.size(), median_frame < 100.0 ? "under" : "over");
    std::ranges::sort(ratios);
    fmt::print("editor_export: {:.3f} (goal: at most 1.1)\n", ratios[ratios.size() / 2]);
    return 0;
}

}  // namespace editor_export_bench
