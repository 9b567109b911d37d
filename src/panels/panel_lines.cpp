#include "panels/panel_lines.h"

#include "panels/ui_text.h"

namespace tav {

void vertical_gap(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

void wrap_next(float width, bool first) {
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (!first && ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right)
        ImGui::SameLine();
}

void wrapped_note(std::string_view text, TextStyle style, ImU32 colour) {
    ImGui::PushFont(ui_font(style));
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - ImGui::GetStyle().WindowPadding.x);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::PopFont();
}

void grid_row(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(label));
    ImGui::TableNextColumn();
}

bool percent_drag(const char* id, const char* format, float& fraction, float speed, float least,
                  float most) {
    float percent = fraction * 100.0f;
    if (!ImGui::DragFloat(id, &percent, speed, least, most, format, ImGuiSliderFlags_AlwaysClamp))
        return false;
    fraction = percent / 100.0f;
    return true;
}

ImVec2 text_box_size(int rows) {
    return {-FLT_MIN, ImGui::GetTextLineHeight() * static_cast<float>(rows) +
                          2.0f * ImGui::GetStyle().FramePadding.y};
}

void hover_text(std::string_view text) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(hover_text_width);
    ImGui::TextUnformatted(ui_text(text));
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace tav
