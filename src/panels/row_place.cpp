#include "panels/row_place.h"

#include <algorithm>

#include <imgui_internal.h>

namespace tav {

RowPlace row_in_window(bool right_to_left) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    return {.x = right_to_left ? at.x + room.x : at.x,
            .middle = at.y + room.y / 2.0f,
            .right_to_left = right_to_left};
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

float room_left(const RowPlace& row) {
    const float left = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    return std::max(row.right_to_left ? row.x - left : right - row.x, 0.0f);
}

void row_separator(RowPlace& row, float height) {
    place_next(row, ImVec2(1.0f, height));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + 1.0f, at.y + height),
                                              ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::Dummy(ImVec2(1.0f, height));
}

}  // namespace tav
