#include "panels/ui_look.h"

namespace tav {
namespace {

ImVec4 rgb(int r, int g, int b) {
    return ImGui::ColorConvertU32ToFloat4(IM_COL32(r, g, b, 255));
}

}  // namespace

void apply_editor_look(ImGuiStyle& style) {
    style = ImGuiStyle();
    ImGui::StyleColorsLight(&style);
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = rgb(255, 255, 255);
    colours[ImGuiCol_PopupBg] = rgb(255, 255, 255);
    style.WindowRounding = 10.0f;
    // Selected rows and selected text.
    colours[ImGuiCol_Header] = ImGui::ColorConvertU32ToFloat4(accent);
    colours[ImGuiCol_TextSelectedBg] = ImGui::ColorConvertU32ToFloat4(accent);
    colours[ImGuiCol_Button] = rgb(232, 233, 237);
    colours[ImGuiCol_ButtonHovered] = rgb(253, 232, 218);
    // Ticks, chosen radio buttons and slider grabs: a grey grab keeps the value under it legible.
    colours[ImGuiCol_CheckMark] = ImGui::ColorConvertU32ToFloat4(accent);
    colours[ImGuiCol_SliderGrab] = rgb(200, 200, 206);
    colours[ImGuiCol_SliderGrabActive] = ImGui::ColorConvertU32ToFloat4(accent);
    // Buttons and the other framed widgets, at rest, hovered and pressed.
    style.FrameRounding = 6.0f;
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.FramePadding = ImVec2(10.0f, 5.0f);
}

}  // namespace tav
