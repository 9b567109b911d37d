/*
 * Adds a least size, a disabled state and an accent look to ImGui's buttons. Sizes depend on the
 * font and padding in force, so measure under the ones the button is drawn with.
 */
#include "panels/buttons.h"

#include <algorithm>

#include "panels/ui_look.h"

namespace tav {
namespace {

constexpr ImU32 accent_hovered = IM_COL32(240, 132, 72, 255);
constexpr ImU32 accent_pressed = IM_COL32(210, 96, 36, 255);

}  // namespace

ImVec2 button_size(const char* label, ImVec2 least) {
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // A text 50 wide with padding of 8 needs 66, so a least width of 94 wins.
    return {std::max(text.x + 2.0f * padding.x, least.x),
            std::max(text.y + 2.0f * padding.y, least.y)};
}

bool enabled_button(const char* label, bool enabled) {
    // Called for an enabled button as well, so that EndDisabled has its partner in both cases.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    return clicked && enabled;
}

bool primary_button(const char* label, ImVec2 least) {
    ImGui::PushStyleColor(ImGuiCol_Button, accent);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent_hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, accent_pressed);
    ImGui::PushStyleColor(ImGuiCol_Text, on_accent);
    const bool pressed = ImGui::Button(label, button_size(label, least));
    // The count has to match the four pushes above.
    ImGui::PopStyleColor(4);
    return pressed;
}

}  // namespace tav
