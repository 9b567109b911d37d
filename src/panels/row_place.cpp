#include "panels/row_place.h"

#include <imgui_internal.h>

namespace tav {

RowPlace row_at_cursor(float height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return {.x = at.x, .middle = at.y + height / 2.0f, .right_to_left = false};
}

void place_next(RowPlace& row, ImVec2 size) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float left = row.right_to_left ? row.x - size.x : row.x;
    // Whole points, as ImGui places its own widgets, so text stays sharp.
    window.DC.CursorPos = ImVec2(IM_FLOOR(left), IM_FLOOR(row.middle - size.y / 2.0f));
    // A text then starts at the cursor, whatever the widgets before it in the line.
    window.DC.CurrLineTextBaseOffset = 0.0f;
    row.x = row.right_to_left ? left - spacing : left + size.x + spacing;
}

void row_separator(RowPlace& row, float height) {
    place_next(row, ImVec2(1.0f, height));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + 1.0f, at.y + height),
                                              ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::Dummy(ImVec2(1.0f, height));
}

}  // namespace tav
