/*
 * Lays out the rows that items share in the Content section and paints the anchor picker.
 * common_rows calls the rows from top to bottom, and their widgets edit the element's fields in
 * place, with row_label lining them up in a column. The anchor has two editors on one value, and
 * the picker runs before the percent drags, so a click shows in both within the frame.
 * anchor_picker handles the input and leaves the drawing to paint_anchor_picker, which needs only
 * a painter.
 */
#include "panels/item_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include <imgui.h>

#include "app/inspector_rules.h"
#include "base/vec2_ops.h"
#include "model/enum_words.h"
#include "panels/colour_button.h"
#include "panels/gl_painter.h"
#include "panels/panel_lines.h"
#include "panels/turn_icons.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

// A drag of 50 points moves the item 100 units.
constexpr float position_drag_speed = 2.0f;  // board units per point dragged
constexpr float rotation_slider_limit = 180.0f;
constexpr float turn_row_indent = 62.0f;
constexpr float turn_button_gap = 4.0f;
constexpr float turn_button_margin = 6.0f;
constexpr float turn_button_degrees = 90.0f;

// The anchor drags edit the anchor in percent of the item's box: 0.01 of it per point dragged,
// from -1 to 2.
constexpr float anchor_percent_speed = 1.0f;
constexpr float anchor_percent_min = -100.0f;
constexpr float anchor_percent_max = 200.0f;

constexpr float picker_box_inset = 3.0f;
constexpr float picker_box_radius = 3.0f;
constexpr float picker_outline_width = 1.0f;
constexpr float named_dot_radius = 5.0f;
constexpr float plain_dot_radius = 3.0f;

constexpr std::string_view rotation_hover =
    "Or drag the round handle above the item on the board (hold Shift for 15° steps)";
constexpr std::string_view anchor_hover =
    "The item's main point. Zoom, pop, spin, shrink and pulse grow from here; wipes start on this "
    "side; \"anchor side\" entrances and exits travel this way. You can also drag the ⊕ marker on "
    "the board.";

void ink_row(Element& element) {
    row_label("Ink", content_label_column);
    colour_button("##ink", element.color);
    if (!std::holds_alternative<Drawing>(element.kind)) return;
    ImGui::SameLine();
    // The checkbox needs a plain bool, while the element stores an optional colour; set_fill_shown
    // carries a change over.
    bool filled = element.fill.has_value();
    if (ImGui::Checkbox(ui_text("Fill"), &filled)) set_fill_shown(element, filled);
    // Tests the element again instead of `filled`, so the colour button follows a tick at once and
    // an empty fill is never dereferenced.
    if (!element.fill) return;
    ImGui::SameLine();
    colour_button("##fill", *element.fill);
}

void position_row(Vec2& pos) {
    row_label("Position", content_label_column);
    // Two equal fields and the gap between them: 200 points of room with a spacing of 8 gives (200
    // - 8) / 2 = 96 each. It is measured before the first field takes up any of the room.
    const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    ImGui::SetNextItemWidth(width);
    // Equal limits of 0 and 0 tell ImGui not to clamp, so the position has no bounds here.
    ImGui::DragFloat("##position_x", &pos.x, position_drag_speed, 0.0f, 0.0f, "x %.0f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(width);
    ImGui::DragFloat("##position_y", &pos.y, position_drag_speed, 0.0f, 0.0f, "y %.0f");
}

void rotation_rows(float& rotation) {
    row_label("Rotation", content_label_column);
    // A negative width is measured back from the right edge, so this tiny one fills the rest of
    // the row; 0 would mean the default width.
    ImGui::SetNextItemWidth(-FLT_MIN);
    // AlwaysClamp also covers values typed with Ctrl+click: 270 becomes 180.
    ImGui::SliderFloat("##rotation", &rotation, -rotation_slider_limit, rotation_slider_limit,
                       ui_text("%.0f°"), ImGuiSliderFlags_AlwaysClamp);
    hover_text(rotation_hover);

    // Under the slider, close together: the row is as wide as the panel's room.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + turn_row_indent);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(turn_button_gap, ImGui::GetStyle().ItemSpacing.y));
    // Narrower margins, so that the three fit beside each other with their icons.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(turn_button_margin, ImGui::GetStyle().FramePadding.y));
    // Both turn buttons show the same text; the part after ## is not shown and keeps their ids
    // apart.
    if (turn_icon_button(ui_text("90°##left"), TurnIcon::turn_left, {}, true))
        rotation = turned_rotation(rotation, -turn_button_degrees);
    ImGui::SameLine();
    if (turn_icon_button(ui_text("90°##right"), TurnIcon::turn_right, {}, true))
        rotation = turned_rotation(rotation, turn_button_degrees);
    ImGui::SameLine();
    if (ImGui::SmallButton(ui_text("Straighten"))) rotation = 0.0f;
    // Takes off both the spacing and the padding pushed above; a count that doesn't match would
    // upset the style of later widgets.
    ImGui::PopStyleVar(2);
}

void anchor_row(Vec2& anchor) {
    row_label("Anchor", content_label_column, anchor_hover);
    anchor_picker(anchor);
    ImGui::SameLine();
    // The two drags stand in the middle of the picker's height.
    const ImGuiStyle& style = ImGui::GetStyle();
    // With 20-point frames and a spacing of 4 the drags are 44 high, so they start (54 - 44) / 2 =
    // 5 points down. With a larger font they can be higher than the picker, and the max then keeps
    // them from starting above it.
    const float drags_height = 2.0f * ImGui::GetFrameHeight() + style.ItemSpacing.y;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                         std::max(0.0f, (anchor_picker_side - drags_height) / 2.0f));
    // The group makes the second drag start under the first, beside the picker, instead of at the
    // row's left edge.
    ImGui::BeginGroup();
    ImGui::SetNextItemWidth(-FLT_MIN);
    percent_drag("##anchor_x", "x %.0f%%", anchor.x, anchor_percent_speed, anchor_percent_min,
                 anchor_percent_max);
    ImGui::SetNextItemWidth(-FLT_MIN);
    percent_drag("##anchor_y", "y %.0f%%", anchor.y, anchor_percent_speed, anchor_percent_min,
                 anchor_percent_max);
    ImGui::EndGroup();
}

}  // namespace

// SameLine counts from the window's left edge, so the starting position is added to keep indented
// rows right. With a column of 62 and a spacing of 8, a 40-point label puts the widgets at 62 and
// a 70-point label at 78.
void row_label(std::string_view label, float column, std::string_view hover) {
    const float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(label));
    if (!hover.empty()) hover_text(hover);
    // Measures the last item, so no other item may be added between the label and this line.
    const float label_end = ImGui::GetItemRectSize().x + ImGui::GetStyle().ItemSpacing.x;
    ImGui::SameLine(start + std::max(column, label_end));
}

// Uses the same sum of text width and spacing as row_label, so a column found here is not widened
// there as long as the font is the same.
float label_column(std::initializer_list<std::string_view> labels) {
    float column = content_label_column;
    for (const std::string_view label : labels)
        column = std::max(column,
                          ImGui::CalcTextSize(ui_text(label)).x + ImGui::GetStyle().ItemSpacing.x);
    return column;
}

void common_rows(Element& element, GuiCtx&) {
    ink_row(element);
    row_label("Size", content_label_column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The logarithmic scale gives small sizes finer control than large ones.
    range_slider("##size", element.scale, item_scale_range, "%.2f", ImGuiSliderFlags_Logarithmic);
    position_row(element.pos);
    rotation_rows(element.rotation);
    anchor_row(element.anchor);
}

bool anchor_picker(Vec2& anchor) {
    const bool clicked =
        ImGui::InvisibleButton("##anchor_picker", ImVec2(anchor_picker_side, anchor_picker_side));
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const gfx::Rect square = last_item_rect();
    bool changed = false;
    // Keyboard activation has no pointer to pick by.
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    if (clicked && ImGui::IsMousePosValid(&pointer)) {
        const Vec2 point = ANCHOR_NAMES[nearest_named_anchor(square, {pointer.x, pointer.y})].point;
        // Compared before the assignment, so a click on the point already chosen reports no
        // change.
        changed = !(point == anchor);
        anchor = point;
    }
    // Painted after the click is handled, so the new anchor shows in the same frame.
    gfx::Painter painter = last_item_painter();
    paint_anchor_picker(painter, square, anchor);
    paint_in_window(std::move(painter));
    return changed;
}

void paint_anchor_picker(gfx::Painter& painter, const gfx::Rect& square, Vec2 anchor) {
    const Vec2 inset{picker_box_inset, picker_box_inset};
    painter.add_rect({square.min + inset, square.max - inset}, picker_box_radius, gfx::transparent,
                     {picker_outline_width, painted_grey});
    const std::optional<std::size_t> named = named_anchor_of(anchor);
    for (std::size_t i = 0; i < ANCHOR_NAMES.size(); ++i) {
        // An empty optional equals no index, so an anchor off the nine points lights none of them.
        const bool lit = named == i;
        painter.add_circle(anchor_dot_position(square, ANCHOR_NAMES[i].point),
                           lit ? named_dot_radius : plain_dot_radius,
                           lit ? painted_accent : painted_grey);
    }
    if (named) return;
    // fmin and fmax place a coordinate that is not a number at the box's edge.
    const Vec2 clamped{std::fmax(0.0f, std::fmin(1.0f, anchor.x)),
                       std::fmax(0.0f, std::fmin(1.0f, anchor.y))};
    // Only the painted dot is clamped, and the anchor keeps its value: (1.4, 0.3) shows at (1,
    // 0.3). A coordinate that is not a number shows at 1, because fmin returns its other argument.
    painter.add_circle(anchor_dot_position(square, clamped), named_dot_radius, painted_accent);
}

}  // namespace tav
