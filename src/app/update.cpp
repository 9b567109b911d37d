#include "app/update.h"

#include "app/autosave_step.h"
#include "app/card_frames_step.h"
#include "app/dialog_drain.h"
#include "app/drop_step.h"
#include "app/edit_history.h"
#include "app/engine_downloads.h"
#include "app/export_run.h"
#include "app/file_following.h"
#include "app/file_prompts.h"
#include "app/fresh_item.h"
#include "app/key_step.h"
#include "app/playback.h"
#include "app/same_project.h"
#include "app/sound_preview.h"
#include "app/task_drain.h"
#include "app/window_steps_p.h"
#include "app/window_title.h"
#include "board/prepare_textures.h"

namespace tav {
namespace {

constexpr double task_repaint_secs = 0.25;

// Fonts registered last frame join the registry, the workers' reports are taken in, and every
// text item's family is made ready; the fonts are made anew first when a family joined.
void font_steps(EditorApp& app, GuiCtx& ctx) {
    if (ctx.font_slot != nullptr && refresh_font_context(app.fonts, *ctx.font_slot))
        (*ctx.font_slot)->fonts.begin_frame();
    if (register_new_fonts(app.fonts)) repaint_now(ctx);
    drain_font_messages(app.fonts);
    ensure_text_fonts(app.fonts, app.project.elements);
}

// The panels in their layout order, the board last; gives where the board view stood this frame,
// when it was drawn.
std::optional<BoardViewport> draw_editing_panels(EditorApp& app, GuiCtx& ctx,
                                                 const FrameDrawing& drawing) {
    const auto rects = editing_layout(
        ctx.window_size, drawing.top_bar_height ? drawing.top_bar_height(app, ctx) : 0.0f);
    const auto draw = [&](const PanelHook& hook, EditingPanel panel) {
        if (hook) hook(app, ctx, rects[static_cast<std::size_t>(panel)]);
    };
    draw(drawing.top_bar, EditingPanel::top_bar);
    draw(drawing.timeline, EditingPanel::timeline);
    draw(drawing.add_panel, EditingPanel::add_panel);
    draw(drawing.inspector, EditingPanel::inspector);
    if (!drawing.board) return std::nullopt;
    return drawing.board(app, ctx, rects[static_cast<std::size_t>(EditingPanel::board)]);
}

// A drag or a text entry in progress becomes one step when it ends: until then only `unsaved`.
void record_undo_step(EditorApp& app, const GuiCtx& ctx) {
    if (!ctx.pointer_held && !ctx.text_focus) {
        commit_changes(app);
    } else if (!same_project(app.project, app.committed)) {
        app.unsaved = true;
    }
}

// Each floating window's step, in the table's order, drawing it through the frame's hook.
void floating_window_steps(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing) {
    for (const FloatingWindow& window : drawing.windows) {
        window.step(app, ctx, [&drawing, &window](EditorApp& a, GuiCtx& c, bool& open) {
            if (drawing.floating_window) drawing.floating_window(a, c, window, open);
        });
    }
}

void keep_title(const EditorApp& app, GuiCtx& ctx) {
    std::string title = full_window_title(app);
    if (title != ctx.title) ctx.new_title = std::move(title);
}

}  // namespace

void update(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing) {
    ++app.frames;
    font_steps(app, ctx);
    prepare_item_textures(app.textures, ctx.gui, app.project);
    card_frames_step(app);
    drain_dialog_results(app, ctx);
    drain_task_outcomes(app, ctx);
    vector_engine_check(app, ctx);
    follow_project_file(app, ctx);
    finish_export_run(app, ctx);
    screenshot_step(app, ctx);
    close_request_step(app, ctx);
    key_step(app, ctx);
    // The player's panels take the frame while playing; the editing steps wait until it stops.
    if (app.playing) {
        playing_frame(app, ctx, drawing);
        return;
    }
    const std::optional<BoardViewport> board = draw_editing_panels(app, ctx, drawing);
    drop_step(app, ctx, board);
    floating_window_steps(app, ctx, drawing);
    save_question_step(app, ctx, drawing.save_prompt);
    recovery_step(app, ctx, drawing.recovery_prompt);
    path_prompt_step(app, ctx, drawing.path_prompt);
    autosave_step(app, ctx);
    // Running jobs stay animated, and their outcomes are taken in promptly.
    if (!app.tasks.empty()) repaint_after(ctx, task_repaint_secs);
    reap_sound_preview(app, ctx);
    fresh_item_step(app, ctx);
    record_undo_step(app, ctx);
    keep_title(app, ctx);
}

}  // namespace tav
