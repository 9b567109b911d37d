/*
 * Draws the controls for an element's animation and writes each change straight into the element.
 * Two tables hold them, the choices of movement first and the times second, each under its own
 * cell padding, pushed before the table and popped after it. A row is a label from grid_row
 * followed by its widget. Apart from the edited values, only `pause_held` is set here.
 */
#include "panels/animation_section.h"

#include <imgui.h>

#include "app/inspector_rules.h"
#include "panels/enum_combo.h"
#include "panels/exit_dial.h"
#include "panels/panel_lines.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

// Shared by the three combos and the exit angle row, which fits its field and dial into the same
// width.
constexpr float animation_combo_width = 170.0f;
// ImGui puts a cell's padding on both sides of the gap between two columns and above and below
// each row: half the gaps between the widgets.
const ImVec2 choice_cell_padding{4.0f, 3.0f};  // 8 × 6 between the widgets
const ImVec2 timing_cell_padding{5.0f, 3.0f};  // 10 × 6
constexpr float gap_between_grids = 4.0f;
// Dragging by 20 points changes a time by 1 s.
constexpr float duration_secs_per_point = 0.05f;
constexpr float exit_degrees_per_point = 1.0f;
constexpr ImGuiTableFlags animation_grid_flags = ImGuiTableFlags_SizingFixedFit;

void exit_angle_row(float& angle) {
    grid_row("Exit angle");
    // What the gap and the dial leave of the combo width, so that the row ends where the combos
    // above it end.
    ImGui::SetNextItemWidth(animation_combo_width - ImGui::GetStyle().ItemSpacing.x -
                            exit_dial_side);
    // AlwaysClamp also holds a number typed after Ctrl+click to the range, which ImGui would
    // otherwise let past it. The range ends at 359 because 360° points the same way as 0°.
    ImGui::DragFloat("##exit_angle", &angle, exit_degrees_per_point, 0.0f, 359.0f, ui_text("%.0f°"),
                     ImGuiSliderFlags_AlwaysClamp);
    hover_text("0° = right, 90° = down, 180° = left, 270° = up");
    ImGui::SameLine();
    exit_dial(angle);
}

// Whether the duration was changed.
bool duration_row(const char* label, const char* id, float& secs, float most) {
    grid_row(label);
    ImGui::SetNextItemWidth(-FLT_MIN);
    return ImGui::DragFloat(id, &secs, duration_secs_per_point, 0.0f, most, "%.1f s",
                            ImGuiSliderFlags_AlwaysClamp);
}

}  // namespace

void animation_section(Element& element, GuiCtx&) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, choice_cell_padding);
    // BeginTable may answer false, for example when the table is clipped. EndTable belongs only to
    // a true answer, while the style variable was pushed before the test and is popped either way.
    if (ImGui::BeginTable("motion_grid", 2, animation_grid_flags)) {
        grid_row("Entrance");
        // The filter asks for each reveal whether it suits the element's kind.
        enum_combo("##entrance", element.reveal, animation_combo_width,
                   [&element](Reveal r) { return reveal_offered(r, element.kind); });
        grid_row("Emphasis");
        enum_combo("##emphasis", element.emphasis, animation_combo_width);
        grid_row("Exit");
        enum_combo("##exit", element.exit, animation_combo_width);
        // Tests the value the combo above may just have changed, so the row appears in the same
        // frame. Picking another exit hides the row but leaves the angle as it was.
        if (element.exit == Exit::SlideOutAngle) exit_angle_row(element.exit_angle);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();

    vertical_gap(gap_between_grids);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, timing_cell_padding);
    if (ImGui::BeginTable("timing_grid", 2, animation_grid_flags)) {
        ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
        // Stretched because the duration fields ask for all the width left in their cell, which a
        // column sized to its contents would not settle.
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
        duration_row("Camera move", "##move_secs", element.move_secs, 10.0f);
        duration_row("Entrance time", "##draw_secs", element.draw_secs, 30.0f);
        // A pause set by hand is kept when voice pauses are tightened.
        if (duration_row("Pause after", "##pause_secs", element.pause_secs, 30.0f))
            element.pause_held = true;
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

}  // namespace tav
