/*
 * Connects the board view to ImGui. An invisible button over the panel catches the pointer,
 * board_input_from_imgui turns its state into a BoardInput, and board_view answers with the
 * drawing, a cursor and the board's placement. The BoardGesture carries a press from frame to
 * frame: the press fills it, passing the drag threshold marks it as dragging, and the release
 * clears it. The zoom bar follows once the board is painted.
 */
#include "panels/board_panel.h"

#include <array>
#include <utility>

#include <imgui.h>

#include "app/board_view.h"
#include "app/board_zoom.h"
#include "panels/gl_painter.h"
#include "panels/panels_context.h"
#include "panels/zoom_bar.h"

namespace tav {
namespace {

// The index serves as ImGui's mouse button number (0 left, 1 right, 2 middle), and
// board_input_from_imgui casts a PointerButton back to that number, so the enum's values have to
// match this order.
constexpr std::array<PointerButton, 3> buttons{PointerButton::primary, PointerButton::secondary,
                                               PointerButton::middle};

// Points of vertical scroll per wheel notch.
constexpr float points_per_notch = 50.0f;

}  // namespace

BoardInput board_input_from_imgui(const gfx::Rect& rect, BoardGesture& gesture) {
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui does not say here which button activated the item, so the first one clicked in this
    // frame is taken. Only the primary button can record a second click.
    if (ImGui::IsItemActivated()) {
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            if (ImGui::IsMouseClicked(static_cast<int>(b))) {
                gesture = {buttons[b], false,
                           b == 0 && ImGui::IsMouseDoubleClicked(static_cast<int>(b))};
                break;
            }
        }
    }
    const int b = static_cast<int>(gesture.button);
    // In the frame of the release the item is no longer active but deactivated, so both are tested
    // wherever the press still counts.
    const bool active = ImGui::IsItemActive();
    const bool released = ImGui::IsItemDeactivated();

    BoardInput input;
    input.rect = rect;
    input.hovered = ImGui::IsItemHovered();
    const Vec2 pointer{io.MousePos.x, io.MousePos.y};
    // A press that began on the view keeps its pointer outside the rectangle too, so a drag can go
    // on past the edge.
    if ((active || released || input.hovered) && ImGui::IsMousePosValid()) input.pointer = pointer;
    if (active || released)
        input.press_pos = Vec2{io.MouseClickedPos[b].x, io.MouseClickedPos[b].y};
    input.pointer_delta = {io.MouseDelta.x, io.MouseDelta.y};
    // IsMouseDragging stays true for the rest of the drag; the flag set on the next line limits
    // the start to one frame, and that frame already counts as dragging.
    input.drag_started = active && !gesture.dragging && ImGui::IsMouseDragging(b);
    if (input.drag_started) gesture.dragging = true;
    input.dragging = active && gesture.dragging;
    input.drag_released = released && gesture.dragging;
    input.drag_button = gesture.button;
    // A press that became a drag, or that ends off the view, is no click.
    input.clicked =
        released && !gesture.dragging && gesture.button == PointerButton::primary && input.hovered;
    input.double_clicked = input.clicked && gesture.second_click;
    input.scroll_y = input.hovered ? io.MouseWheel * points_per_notch : 0.0f;
    input.shift = io.KeyShift;
    // Comes last because the drag and click results above still need the record of the press.
    if (released) gesture = {};
    return input;
}

std::optional<PointerShape> board_pointer_shape(BoardCursor cursor) {
    // Without a default case, a compiler that checks enum switches can point out a newly added
    // cursor; the return after the switch covers values outside the enum.
    switch (cursor) {
        case BoardCursor::unchanged:
            return std::nullopt;
        case BoardCursor::crosshair:
            return PointerShape::crosshair;
        case BoardCursor::alias:
            return PointerShape::alias;
        case BoardCursor::resize_nwse:
            return PointerShape::resize_diagonal;
        case BoardCursor::grab:
            return PointerShape::open_hand;
        case BoardCursor::grabbing:
            return PointerShape::closed_hand;
    }
    return std::nullopt;
}

BoardViewport board_panel(EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect,
                          BoardGesture& gesture) {
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::InvisibleButton("board_view", ImVec2(rect.width(), rect.height()),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    const BoardInput input = board_input_from_imgui(rect, gesture);

    // Filled by position, so the order has to follow BoardEdit's members.
    const BoardEdit edit{app.project,     app.selection,  app.view_centre,          app.view_zoom,
                         app.view_fitted, app.board_drag, app.open_content_section, app.kept_items};
    gfx::Painter painter(rect, ImGui::GetIO().DisplayFramebufferScale.x);
    const BoardViewFrame frame = board_view(edit, input, app.textures, ctx.gui, painter);
    // The painter is given away here, so nothing can be drawn with it afterwards.
    paint_in_window(std::move(painter));
    if (const auto shape = board_pointer_shape(frame.cursor)) panels_context().pointer = shape;

    const ZoomRequest zoom = zoom_bar(rect, app.view_zoom);
    // Changes the view after the board was painted, so the viewport returned below still describes
    // what is on screen.
    apply_zoom_request(zoom.factor, zoom.fit, app.view_zoom, app.view_fitted);
    return frame.viewport;
}

}  // namespace tav
