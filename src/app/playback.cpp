#include "app/playback.h"

#include <algorithm>
#include <cmath>

#include "app/edit_history.h"
#include "app/editing_layout.h"
#include "app/play_state.h"
#include "app/sound_preview.h"
#include "model/reframe.h"
#include "model/timing.h"
#include "render/element_size.h"

namespace tav {
namespace {

// A slow frame doesn't make the player jump: time advances by at most this much per frame.
constexpr double max_frame_step_secs = 0.1;
// A halt at a draw end the time already stands on (just resumed from it) isn't taken again.
constexpr float halt_margin_secs = 0.0001f;

bool advance_pressed(const GuiCtx& ctx) {
    return std::ranges::any_of(ctx.keys, [](const KeyPress& press) {
        return press.key == keys::right || press.key == keys::page_down || press.key == keys::enter;
    });
}

// The copy refitted to the preview shape, made in the first playing frame after a start. The
// editor's font context already holds every text family of the project (the frame's font steps
// see to it), so texts measure as they paint.
void refit_for_preview_shape(EditorApp& app, GuiCtx& ctx) {
    if (!app.preview_shape || *app.preview_shape == app.project.shape) return;
    if (app.shape_preview_project && app.shape_preview_project->shape == *app.preview_shape) return;
    app.shape_preview_project =
        reframe_project(app.project, *app.preview_shape, item_measure(ctx.gui.fonts));
}

// Moves the time on by this frame's interval, stopping at the first draw end it passes in
// click-to-advance mode, and at the end.
void advance(EditorApp& app, GuiCtx& ctx, PlayState& state) {
    const double dt = std::fmin(ctx.frame_interval, max_frame_step_secs);  // NaN gives the cap
    float next = state.time + static_cast<float>(std::fmax(dt, 0.0));
    if (app.project.click_to_advance) {
        float step_start = 0.0f;
        for (const Element& item : app.project.elements) {
            const StepTimes step = step_times_from(step_start, item);
            step_start = step.step_end;
            if (state.time + halt_margin_secs < step.draw_end && step.draw_end <= next) {
                next = step.draw_end;
                state.running = false;
                state.sound_request = -1.0f;
                break;
            }
        }
    }
    // Written so that a time that is not a number ends too, rather than playing for ever.
    if (!(next < state.total)) {
        next = state.total;
        state.running = false;
        stop_sound_preview(app);
    }
    state.time = next;
    repaint_now(ctx);
}

}  // namespace

void start_playback(EditorApp& app, const GuiCtx& ctx, float t) {
    commit_changes(app);
    if (sync_to_beat(app.project) > 0) commit_changes(app);
    app.shape_preview_project.reset();
    app.playing = true;
    app.running = true;
    app.play_time = t;
    play_sound_preview(app, ctx, t);
}

float playback_total(const Project& project) {
    return std::fmax(compute_total_secs(project), 0.0f);
}

void playing_frame(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing) {
    refit_for_preview_shape(app, ctx);
    PlayState state{.running = app.running,
                    .time = app.play_time,
                    .total = playback_total(app.project),
                    .sound_request = std::nullopt,
                    .close_asked = false,
                    .awaiting_advance = false,
                    .preparing = sound_preparing(app)};
    // The clock starts with the sound, so that picture and sound keep in step.
    if (state.running && !state.preparing) advance(app, ctx, state);

    if (state.time < state.total && app.project.click_to_advance && !state.running) {
        state.awaiting_advance = true;
        if (advance_pressed(ctx)) {
            state.running = true;
            state.sound_request = state.time;
            state.awaiting_advance = false;
        }
    }

    const PlayingLayout layout = playing_layout(ctx.window_size);
    if (drawing.player_bar) drawing.player_bar(app, ctx, layout.bar, state);
    if (drawing.presentation) drawing.presentation(app, ctx, layout.presentation, state);

    if (state.sound_request) {
        if (*state.sound_request >= 0.0f) {
            play_sound_preview(app, ctx, *state.sound_request);
        } else {
            stop_sound_preview(app);
        }
    }
    if (state.close_asked) {
        stop_sound_preview(app);
        app.playing = false;
        return;
    }
    if (app.playing) {
        app.play_time = state.time;
        app.running = state.running;
    }
}

}  // namespace tav
