/*
 * Fills a FrameDrawing with the hooks through which a frame draws the editor's panels, prompts and
 * floating windows. A panel hook opens a fixed window at the rectangle it is given, draws the
 * content and closes the window, so begin and end stay paired inside one hook. The two prompt
 * lambdas turn an out-parameter into a returned choice. Only the board hook captures anything: a
 * reference to the caller's gesture state.
 */
#include "panels/editor_drawing.h"

#include <cstddef>

#include "panels/add_panel.h"
#include "panels/floating_windows.h"
#include "panels/inspector_panel.h"
#include "panels/panel_window.h"
#include "panels/path_prompt.h"
#include "panels/player_bar.h"
#include "panels/presentation_view.h"
#include "panels/recovery_prompt.h"
#include "panels/save_prompt.h"
#include "panels/timeline_panel.h"
#include "panels/top_bar.h"
#include "panels/window_frame.h"

namespace tav {
namespace {

// Indexes the table by the enum's numeric value with no range check, so the rows of
// `editing_panels` must stand in the order of EditingPanel.
const PanelSpec& spec_of(EditingPanel panel) {
    return editing_panels[static_cast<std::size_t>(panel)];
}

}  // namespace

FrameDrawing editor_drawing(EditingPanelsState& state) {
    FrameDrawing drawing;
    drawing.top_bar = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect) {
        begin_panel_window(spec_of(EditingPanel::top_bar), rect);
        top_bar(app, ctx);
        end_panel_window();
    };
    drawing.top_bar_height = top_bar_height;
    drawing.timeline = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect) {
        begin_panel_window(spec_of(EditingPanel::timeline), rect);
        timeline_panel(app, ctx);
        end_panel_window();
    };
    drawing.add_panel = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect) {
        begin_panel_window(spec_of(EditingPanel::add_panel), rect);
        add_panel(app, ctx);
        end_panel_window();
    };
    drawing.inspector = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect) {
        begin_panel_window(spec_of(EditingPanel::inspector), rect);
        inspector_panel(app, ctx);
        end_panel_window();
    };
    // The gesture has to survive from one frame to the next, hence the reference capture rather
    // than a local.
    drawing.board = [&state](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect) {
        begin_panel_window(spec_of(EditingPanel::board), rect);
        // Held in a local because the window must be closed before the placement is returned.
        const BoardViewport placement = board_panel(app, ctx, rect, state.board_gesture);
        end_panel_window();
        return placement;
    };
    drawing.player_bar = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect, PlayState& state) {
        begin_panel_window(player_bar_panel, rect);
        player_bar(app, ctx, state);
        end_panel_window();
    };
    drawing.presentation = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect,
                              PlayState& state) {
        begin_panel_window(presentation_panel, rect);
        presentation_view(app, ctx, rect, state);
        end_panel_window();
    };
    drawing.windows = floating_windows;
    drawing.floating_window = window_frame;
    drawing.save_prompt = [](GuiCtx& ctx) {
        // Starts at none, so a frame in which the prompt writes no choice reports none.
        SaveChoice choice = SaveChoice::none;
        open_save_prompt(ctx, choice);
        return choice;
    };
    drawing.recovery_prompt = [](GuiCtx& ctx, const RecoveryTexts& texts) {
        RecoveryChoice choice = RecoveryChoice::none;
        open_recovery_prompt(ctx, texts, choice);
        return choice;
    };
    drawing.path_prompt = open_path_prompt;
    return drawing;
}

}  // namespace tav
