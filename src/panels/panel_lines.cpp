/*
 * Thin helpers over ImGui calls that keep no state of their own: they read the current window, its
 * style and the last item, so they belong between a window's Begin and End. Labels and notes pass
 * through ui_text before ImGui gets them. The value editors work on a copy and write the caller's
 * value back only when ImGui reports an edit.
 */
#include "panels/panel_lines.h"

#include "panels/ui_text.h"

namespace tav {

void vertical_gap(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

void wrap_next(float width, bool first) {
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    // Item rectangles are in screen coordinates, hence the window position added to the region's
    // edge above. ImGui has already moved to a new row after the last item, so doing nothing
    // wraps. With the last item ending at 300, a spacing of 8 and a width of 92, the widget just
    // fits a right edge of 400.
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
    // The limits are in percent, as the dragged copy is: 0.25 is shown as 25, and a drag to 30
    // writes back 0.3. The clamp flag also holds typed values to the limits.
    if (!ImGui::DragFloat(id, &percent, speed, least, most, format, ImGuiSliderFlags_AlwaysClamp))
        return false;
    fraction = percent / 100.0f;
    return true;
}

bool range_slider(const char* id, float& value, NumberRange range, const char* format,
                  ImGuiSliderFlags flags) {
    float shown = value;
    if (!ImGui::SliderFloat(id, &shown, range.least, range.most, format,
                            flags | ImGuiSliderFlags_AlwaysClamp))
        return false;
    value = shown;
    return true;
}

bool range_drag(const char* id, float& value, float speed, NumberRange range, const char* format) {
    float shown = value;
    if (!ImGui::DragFloat(id, &shown, speed, range.least, range.most, format,
                          ImGuiSliderFlags_AlwaysClamp))
        return false;
    value = shown;
    return true;
}

ImVec2 text_box_size(int rows) {
    // ImGui measures a negative width from the right edge, so the tiniest one fills the row, where
    // zero would mean a default width. Three rows of 16 with a frame padding of 4 give a height of
    // 56.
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

bool wrapped_checkbox(std::string_view label, bool& value) {
    const char* shown = ui_text(label);
    // The group makes box and label one item, so a hover_text or SameLine after the call applies
    // to both.
    ImGui::BeginGroup();
    ImGui::PushID(shown);
    bool changed = ImGui::Checkbox("##box", &value);
    ImGui::PopID();
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown);
    ImGui::PopTextWrapPos();
    // Plain text has no click behaviour of its own, so the label's click toggles the value here,
    // while the box has already handled its own.
    if (ImGui::IsItemClicked()) {
        value = !value;
        changed = true;
    }
    ImGui::EndGroup();
    return changed;
}

}  // namespace tav
