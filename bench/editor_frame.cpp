// The editor's frame while an item is dragged, against the board view drawn alone. A 300-item
// project on a 20 × 15 grid over the wide board (of every five items, three catalogue drawings,
// one Marks drawing and one text, handwritten and typeset in turn; drawings about 22 pixels wide
// once fitted) opens in the default window, fitted, with item 2 selected: a "Big number" card,
// ready in the frame cache, twice as wide as the drawings. Item 2 is pressed and dragged one board
// unit per frame by scripted pointer events; once the drag runs, 100 frames are timed, first with
// the editor's whole frame (update with its five panels: the add panel with "All" chosen and its
// Cards and SVG & Lottie sections open, the timeline with its 300 blocks, the item inspector with
// its five sections open), then in the same window with only the board panel (the board view and
// its zoom bar). A frame's time is the window runner's frame interval: its own work from ImGui's
// new frame through the OpenGL drawing and the buffer swap, waits for input excluded. The line
// before the last gives the add panel's, the timeline's and the inspector's own time (their
// hooks: widgets and painting, before ImGui renders).
// A second run selects nothing: the right panel shows the settings page with its ten sections
// open and the hand preview swaying, and the middle button pans the view one unit a frame, so
// that the board is drawn anew each frame as under a drag (the window keeps a board that doesn't
// change); it is timed the same way against the board view alone. The last line is the
// larger of the two ratios of medians, editor over board view.
// TAV_BENCH_FRAME=out.png keeps the editor's last timed frame of the drag (and out-settings.png
// that of the settings page). Without a display it runs itself
// again under Xvfb (tools/with-display).
#include <algorithm>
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
#include <imgui.h>
#include <imgui_internal.h>

#include "app/board_geometry.h"
#include "app/board_pointer.h"
#include "app/editor_app.h"
#include "app/update.h"
#include "base/vec2_ops.h"
#include "cards/card_kinds.h"
#include "gfx/png.h"
#include "panels/add_panel.h"
#include "panels/editor_drawing.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/settings_page.h"
#include "panels/window_runner.h"
#include "render/element_size.h"

#include "bench_run.h"
#include "editor_bench.h"

namespace editor_frame_bench {
namespace {

using namespace tav;
using namespace tav::bench;

constexpr std::size_t dragged = 2;

// Frames before the pointer comes: the view fits, textures and fonts settle.
constexpr int settle_frames = 10;
// Steps of one unit before the timed ones, past ImGui's drag threshold.
constexpr int lead_steps = 30;
constexpr int timed_steps = 100;
// How far the settings page scrolls: the hand preview shows in the default window.
constexpr float hand_preview_scroll = 560.0f;
// Frames: settle, move onto the item, press, steps, release, two after.
constexpr int press_frame = settle_frames + 1;
constexpr int first_step_frame = press_frame + 1;
constexpr int release_frame = first_step_frame + lead_steps + timed_steps;
constexpr int last_frame = release_frame + 2;

// A window point on the dragged item that presses it alone: inside its box and no later item's,
// clear of its anchor marker and handles. None when the item has no such point.
std::optional<Vec2> grab_point(const EditorApp& app, GuiCtx& ctx, float& pixels_per_unit) {
    const BoardViewport view = make_board_viewport(board_rect(ctx.window_size), app.view_centre,
                                                   app.view_zoom, app.project.shape);
    pixels_per_unit = pixels_per_board_unit(view);
    const Element& element = app.project.elements[dragged];
    const Vec2 centre = board_to_screen(view, element.pos);
    const Vec2 anchor = anchor_on_screen(element, element_size(ctx.gui.fonts, element), view);
    const auto bounds = rotated_bounds(app.project.elements, dragged, ctx.gui.fonts, view);
    std::optional<Vec2> best;
    for (float dy = -30; dy <= 30; dy += 1) {
        for (float dx = -30; dx <= 30; dx += 1) {
            const Vec2 q = centre + Vec2{dx, dy};
            if (hit_item(app.project.elements, ctx.gui.fonts, view, q) != dragged) continue;
            if (length(q - anchor) < anchor_pick_radius + 2 ||
                length(q - bounds->rotate_handle) < handle_pick_radius + 2 ||
                length(q - bounds->scale_handle) < handle_pick_radius + 2)
                continue;
            if (!best || length(q - centre) < length(*best - centre)) best = q;
        }
    }
    return best;
}

// Item 2 dragged with its inspector open, or nothing selected and the view panned.
enum class Scene { drag, settings };

// The drag's primary button, the pan's middle one.
int scene_button(Scene scene) {
    return scene == Scene::drag ? 0 : 2;
}

// The board's middle row, its left end: the settings scene's pan starts there.
std::optional<Vec2> crossing_start(const EditorApp& app, GuiCtx& ctx, float& pixels_per_unit) {
    const gfx::Rect board = board_rect(ctx.window_size);
    const BoardViewport view =
        make_board_viewport(board, app.view_centre, app.view_zoom, app.project.shape);
    pixels_per_unit = pixels_per_board_unit(view);
    return Vec2{board.min.x + 10.0f, (board.min.y + board.max.y) / 2.0f};
}

// Whether the scene's motion runs: item 2's move drag, or the settings page with no selection
// and the view panned.
bool scene_running(const EditorApp& app, Scene scene) {
    if (scene == Scene::settings)
        return !app.selection && app.board_drag && std::holds_alternative<PanDrag>(*app.board_drag);
    const auto* move = app.board_drag ? std::get_if<MoveDrag>(&*app.board_drag) : nullptr;
    return move != nullptr && move->index == dragged;
}

// The grid project with the dragged item a "Big number" card twice as wide as the drawings, its
// render ready in the frame cache; none when its frame can't be written.
std::optional<Project> card_grid_project() {
    Project project = grid_project();
    Element& item = project.elements[dragged];
    const Web web{.card = *new_card("stat"), .w = 900.0f, .h = 500.0f};
    item.kind = web;
    item.scale = 0.15f;
    if (!make_card_ready(item, web)) return std::nullopt;
    return project;
}

enum class Body { editor, board_alone };

// The timed frames in milliseconds: each frame's own work, and of it the frame's body (the
// editor's steps or the board panel alone, with ImGui's widgets and the board's painting); the
// rest is ImGui's render, tessellating, the OpenGL drawing and the swap. Of the body, the add
// panel's, the timeline's and the right panel's hooks (none drawn with the board alone).
struct TimedFrames {
    std::vector<double> frame;
    std::vector<double> body;
    std::vector<double> add_panel;
    std::vector<double> timeline;
    std::vector<double> inspector;
};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point started) {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// `hook` timed into `times[frame]` each time it draws.
PanelHook timed(PanelHook hook, std::vector<double>& times, const int& frame) {
    return [hook = std::move(hook), &times, &frame](EditorApp& app, GuiCtx& ctx,
                                                    const gfx::Rect& rect) {
        const auto started = Clock::now();
        hook(app, ctx, rect);
        times[frame] = ms_since(started);
    };
}

// None, with the reason on standard error, when the frames could not be timed. The last timed
// frame's picture goes to `picture_out` when given.
std::optional<TimedFrames> time_frames(const Project& project, Scene scene, Body body,
                                       const std::optional<std::string>& picture_out) {
    EditorApp app;
    app.project = project;
    app.committed = project;
    if (scene == Scene::drag) app.selection = dragged;
    std::vector<double> intervals(last_frame + 1, 0.0);
    std::vector<double> bodies(last_frame + 1, 0.0);
    std::vector<double> add_panel_times(last_frame + 1, 0.0);
    std::vector<double> timeline_times(last_frame + 1, 0.0);
    std::vector<double> inspector_times(last_frame + 1, 0.0);
    int number = 0;  // the frame being drawn
    EditingPanelsState panels;
    FrameDrawing drawing = editor_drawing(panels);
    drawing.add_panel = timed(std::move(drawing.add_panel), add_panel_times, number);
    drawing.timeline = timed(std::move(drawing.timeline), timeline_times, number);
    drawing.inspector = timed(std::move(drawing.inspector), inspector_times, number);
    BoardGesture gesture;

    std::optional<Vec2> grab;  // where the pointer comes in
    float pixels_per_unit = 1;
    int frames = 0;
    int frames_moving = 0;  // timed frames with the scene's motion running
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        number = frames++;
        if (number > 0) intervals[number - 1] = ctx.frame_interval * 1000.0;
        const auto started = Clock::now();
        if (body == Body::editor) {
            update(app, ctx, drawing);
            // The sections show open from the next frame on.
            if (number == 0) {
                open_add_sections();
                if (scene == Scene::drag) {
                    open_inspector_sections();
                } else {
                    open_settings_sections();
                }
            }
            // The settings page scrolls down to the hand preview once its sections are open.
            ImGuiWindow* page = right_panel_scroll_window();
            if (number == 1 && scene == Scene::settings && page != nullptr)
                ImGui::SetScrollY(page, hand_preview_scroll);

        } else {
            board_alone(app, ctx, gesture);
        }
        bodies[number] = ms_since(started);
        if (number == settle_frames - 1) {
            grab = scene == Scene::drag ? grab_point(app, ctx, pixels_per_unit)
                                        : crossing_start(app, ctx, pixels_per_unit);
        }
        const int step = number - first_step_frame + 1;
        if (step > lead_steps && step <= lead_steps + timed_steps && scene_running(app, scene))
            ++frames_moving;
        if (number >= last_frame || (number >= settle_frames && !grab)) ctx.close = true;
        if (ctx.screenshot && picture_out) {
            (void)gfx::write_png(*picture_out, ctx.screenshot->width, ctx.screenshot->height,
                                 ctx.screenshot->rgba);
        }
        ctx.screenshot_wanted = picture_out && number == release_frame - 1;
    };
    hooks.script = [&](int number, WindowEvents& events) {
        if (!grab) return;
        if (number == settle_frames) events.pointer_moved(*grab);
        if (number == press_frame) events.button(scene_button(scene), true);
        if (number >= first_step_frame && number < release_frame) {
            const auto step = static_cast<float>(number - first_step_frame + 1);
            events.pointer_moved(*grab + Vec2{step * pixels_per_unit, 0});
        }
        if (number == release_frame) events.button(scene_button(scene), false);
    };
    // The editor's textures belong to the window's store.
    hooks.exit = [&app] { app.textures = {}; };
    if (run_window({}, hooks) != 0) return std::nullopt;
    if (!grab) {
        fmt::print(stderr, "Item {} has no point that presses it alone.\n", dragged);
        return std::nullopt;
    }
    if (frames_moving != timed_steps) {
        fmt::print(stderr, "The {} ran in {} of the {} timed frames.\n",
                   scene == Scene::drag ? "drag" : "settings page", frames_moving, timed_steps);
        return std::nullopt;
    }
    // Frame n's work is reported to frame n + 1.
    const auto first = first_step_frame + lead_steps;
    const auto timed_part = [first](const std::vector<double>& all) {
        return std::vector<double>(all.begin() + first, all.begin() + first + timed_steps);
    };
    return TimedFrames{timed_part(intervals), timed_part(bodies), timed_part(add_panel_times),
                       timed_part(timeline_times), timed_part(inspector_times)};
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return run_with_display(argv);
    const std::optional<std::filesystem::path> folder = make_bench_folder();
    if (!folder) return 1;
    setenv("XDG_DATA_HOME", (*folder / "data").c_str(), 1);
    const std::optional<Project> project_made = card_grid_project();
    if (!project_made) return 1;
    const Project& project = *project_made;
    std::optional<std::string> picture_out;
    if (const char* out = std::getenv("TAV_BENCH_FRAME")) picture_out = out;
    std::optional<std::string> settings_picture_out;
    if (picture_out) {
        settings_picture_out =
            std::filesystem::path(*picture_out).replace_extension().string() + "-settings.png";
    }
    const auto editor = time_frames(project, Scene::drag, Body::editor, picture_out);
    const auto board =
        editor ? time_frames(project, Scene::drag, Body::board_alone, std::nullopt) : std::nullopt;
    const auto settings =
        board ? time_frames(project, Scene::settings, Body::editor, settings_picture_out)
              : std::nullopt;
    const auto settings_board =
        settings ? time_frames(project, Scene::settings, Body::board_alone, std::nullopt)
                 : std::nullopt;
    std::error_code error;
    std::filesystem::remove_all(*folder, error);
    if (!settings_board) return 1;
    const double editor_ms = median(editor->frame);
    const double board_ms = median(board->frame);
    const double settings_ms = median(settings->frame);
    const double settings_board_ms = median(settings_board->frame);
    fmt::print("{} items, item {} dragged one unit a frame: medians of {} frames\n",
               project.elements.size(), dragged, timed_steps);
    fmt::print(
        "frame body (panels, board painting): editor {:.2f} ms, board view alone {:.2f} ms\n",
        median(editor->body), median(board->body));
    fmt::print("drag frame: editor {:.2f} ms ({} 16 ms), board view alone {:.2f} ms\n", editor_ms,
               editor_ms < 16.0 ? "under" : "over", board_ms);
    fmt::print(
        "of the editor's frame body: add panel {:.2f} ms, timeline ({} blocks) {:.2f} ms, "
        "inspector (a card, five sections open) {:.2f} ms\n",
        median(editor->add_panel), project.elements.size(), median(editor->timeline),
        median(editor->inspector));
    fmt::print(
        "nothing selected, the view panned: editor {:.2f} ms (settings page, ten "
        "sections open, {:.2f} ms), board view alone {:.2f} ms\n",
        settings_ms, median(settings->inspector), settings_board_ms);
    const double drag_ratio = editor_ms / board_ms;
    const double settings_ratio = settings_ms / settings_board_ms;
    fmt::print("ratios: drag {:.3f}, settings page {:.3f}\n", drag_ratio, settings_ratio);
    fmt::print("editor_frame: {:.3f} (goal: at most 1.5)\n", std::max(drag_ratio, settings_ratio));
    return 0;
}

}  // namespace editor_frame_bench
