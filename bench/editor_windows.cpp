// The editor's frame with the Fonts and Director windows open, against the same frame with both
// closed. The 300-item grid project (editor_bench.h) opens in the default window, fitted, with
// item 4, a handwritten text, selected: the Fonts window has a target, its current font, the pen's,
// highlighted and previewed stroke by stroke. The Fonts window lists a catalogue of 2,000 families
// (ready, no network) after the built-in and recommended fonts; the Director window reviews the
// board. Runs with both windows open and with both closed take turns, twice each, so both meet the
// same load on the machine; in each 20 frames settle and 150 are timed. A frame's time is the
// window runner's frame interval: its own work from ImGui's new frame through the OpenGL drawing
// and the buffer swap. The line before the last gives the Fonts and Director windows' own time
// (their hooks: widgets and painting, before ImGui renders). The last line is the open runs'
// median frame over the closed runs'.
// Without a display it runs itself again under Xvfb (tools/with-display).
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "app/editor_app.h"
#include "app/update.h"
#include "panels/editor_drawing.h"
#include "panels/window_runner.h"
#include "render/fonts/font_manager.h"

#include "bench_run.h"
#include "editor_bench.h"

namespace editor_windows_bench {
namespace {

using namespace tav;
using namespace tav::bench;

constexpr std::size_t selected_text = 4;
constexpr int catalogue_size = 2000;
constexpr int settle_frames = 20;
constexpr int timed_frames = 150;
constexpr int rounds = 2;

// 2,000 families named as the catalogue's are, of its five categories in turn.
std::vector<WebFont> bench_catalogue() {
    static const char* const categories[] = {"Sans serif", "Serif", "Display", "Handwriting",
                                             "Monospace"};
    std::vector<WebFont> fonts;
    for (int i = 0; i < catalogue_size; ++i)
        fonts.push_back({fmt::format("Bench Family {:04}", i), categories[i % 5]});
    return fonts;
}

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point started) {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The timed frames in milliseconds: the frame intervals, and the two windows' hooks.
struct WindowTimes {
    std::vector<double> frame;
    std::vector<double> fonts;
    std::vector<double> director;
};

// The timed frames with both windows open or both closed; none, with the reason on standard
// error, when the window couldn't run.
std::optional<WindowTimes> time_frames(const Project& project,
                                       const std::vector<WebFont>& catalogue, bool open) {
    EditorApp app;
    app.project = project;
    app.committed = project;
    app.selection = selected_text;
    app.fonts.catalog = catalogue;
    app.fonts.catalog_status = CatalogStatus::ready;
    app.fonts_window.open = open;
    app.director_window.open = open;
    EditingPanelsState panels;
    FrameDrawing drawing = editor_drawing(panels);
    WindowTimes times;
    double fonts_ms = 0;
    double director_ms = 0;
    drawing.floating_window = [draw = std::move(drawing.floating_window), &fonts_ms, &director_ms](
                                  EditorApp& a, GuiCtx& ctx, const FloatingWindow& window,
                                  bool& shown) {
        const auto started = Clock::now();
        draw(a, ctx, window, shown);
        if (window.title == "Fonts") fonts_ms = ms_since(started);
        if (window.title == "🎬 Director") director_ms = ms_since(started);
    };
    int frames = 0;
    bool stayed_open = true;
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        const int number = frames++;
        // Frame n's work is reported to frame n + 1.
        if (number > settle_frames) times.frame.push_back(ctx.frame_interval * 1000.0);
        update(app, ctx, drawing);
        if (number >= settle_frames && number < settle_frames + timed_frames) {
            times.fonts.push_back(fonts_ms);
            times.director.push_back(director_ms);
        }
        stayed_open = stayed_open && app.fonts_window.open == open &&
                      app.director_window.open == open && app.selection == selected_text;
        if (number >= settle_frames + timed_frames) ctx.close = true;
    };
    // Scripted: the runner never waits, frame follows frame.
    hooks.script = [](int, WindowEvents&) {};
    hooks.exit = [&app] { app.textures = {}; };
    if (run_window({}, hooks) != 0) return std::nullopt;
    if (times.frame.size() != timed_frames || !stayed_open) {
        fmt::print(stderr, "The window ran {} of the {} timed frames{}.\n", times.frame.size(),
                   timed_frames, stayed_open ? "" : ", and its windows or selection changed");
        return std::nullopt;
    }
    return times;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return run_with_display(argv);
    const std::optional<std::filesystem::path> folder = make_bench_folder();
    if (!folder) return 1;
    setenv("XDG_DATA_HOME", (*folder / "data").c_str(), 1);
    const Project project = grid_project();
    if (!std::holds_alternative<Text>(project.elements[selected_text].kind)) {
        fmt::print(stderr, "Item {} of the grid is no text.\n", selected_text);
        return 1;
    }
    const std::vector<WebFont> catalogue = bench_catalogue();
    WindowTimes open_times;
    std::vector<double> closed_times;
    const auto add = [](std::vector<double>& to, const std::vector<double>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    bool ran = true;
    for (int round = 0; round < rounds && ran; ++round) {
        for (const bool open : {true, false}) {
            const auto times = time_frames(project, catalogue, open);
            ran = times.has_value();
            if (!ran) break;
            if (open) {
                add(open_times.frame, times->frame);
                add(open_times.fonts, times->fonts);
                add(open_times.director, times->director);
            } else {
                add(closed_times, times->frame);
            }
        }
    }
    std::error_code error;
    std::filesystem::remove_all(*folder, error);
    if (!ran) return 1;

    const double open_ms = median(open_times.frame);
    const double closed_ms = median(closed_times);
    fmt::print(
        "{} items, a text selected, medians of {} frames each: Fonts ({} catalogue families) and "
        "Director open {:.3f} ms, both closed {:.3f} ms\n",
        project.elements.size(), closed_times.size(), catalogue_size, open_ms, closed_ms);
    fmt::print("of the open frame: Fonts window {:.3f} ms, Director window {:.3f} ms\n",
               median(open_times.fonts), median(open_times.director));
    fmt::print("editor_windows: {:.3f} (goal: at most 1.3)\n", open_ms / closed_ms);
    return 0;
}

}  // namespace editor_windows_bench
