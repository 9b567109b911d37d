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
    const ImVec4 orange = ImGui::ColorConvertU32ToFloat4(accent);
    const ImVec4 peach = rgb(253, 232, 218);
    const ImVec4 pressed = rgb(248, 205, 178);  // a deeper peach
    colours[ImGuiCol_WindowBg] = rgb(255, 255, 255);
    colours[ImGuiCol_PopupBg] = rgb(255, 255, 255);
    style.WindowRounding = 10.0f;
    // Selected rows and selected text; rows and tabs hovered and pressed in the buttons' peach.
    colours[ImGuiCol_Header] = orange;
    colours[ImGuiCol_HeaderHovered] = peach;
    colours[ImGuiCol_HeaderActive] = pressed;
    colours[ImGuiCol_TextSelectedBg] = orange;
    colours[ImGuiCol_Button] = rgb(232, 233, 237);
    colours[ImGuiCol_ButtonHovered] = peach;
    colours[ImGuiCol_ButtonActive] = pressed;
    colours[ImGuiCol_FrameBgHovered] = peach;
    colours[ImGuiCol_FrameBgActive] = pressed;
    colours[ImGuiCol_Tab] = rgb(232, 233, 237);
    colours[ImGuiCol_TabHovered] = peach;
    colours[ImGuiCol_TabActive] = pressed;
    colours[ImGuiCol_TabUnfocused] = rgb(232, 233, 237);
    colours[ImGuiCol_TabUnfocusedActive] = pressed;
    colours[ImGuiCol_TableHeaderBg] = rgb(232, 233, 237);
    // Lines and grips being dragged, keyboard focus and drop targets in the accent.
    colours[ImGuiCol_SeparatorHovered] = peach;
    colours[ImGuiCol_SeparatorActive] = orange;
    colours[ImGuiCol_ResizeGrip] = rgb(232, 233, 237);
    colours[ImGuiCol_ResizeGripHovered] = peach;
    colours[ImGuiCol_ResizeGripActive] = orange;
    colours[ImGuiCol_NavHighlight] = orange;
    colours[ImGuiCol_DragDropTarget] = orange;
    colours[ImGuiCol_PlotHistogram] = orange;
    colours[ImGuiCol_PlotHistogramHovered] = orange;
    colours[ImGuiCol_PlotLinesHovered] = orange;
    // Ticks, chosen radio buttons and slider grabs: a grey grab keeps the value under it legible.
    colours[ImGuiCol_CheckMark] = orange;
    colours[ImGuiCol_SliderGrab] = rgb(200, 200, 206);
    colours[ImGuiCol_SliderGrabActive] = orange;
    // Buttons and the other framed widgets, at rest, hovered and pressed.
    style.FrameRounding = 6.0f;
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.FramePadding = ImVec2(10.0f, 5.0f);
}

}  // namespace tav
