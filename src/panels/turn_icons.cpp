#include "panels/turn_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panels/buttons.h"

namespace tav {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
// In font sizes: the icon's width, the arc's radius and line, the arrow head's length.
constexpr float icon_width = 1.2f;
constexpr float arc_radius = 0.36f;
constexpr float arc_line = 0.13f;
constexpr float head_length = 0.38f;
constexpr float label_gap = 0.3f;  // between the icon and the label

struct Sweep {
    float from;  // radians, ImGui's: clockwise on screen from +x
    float to;
};

Sweep sweep_of(TurnIcon icon) {
    constexpr float gap = 0.3f;  // below the side the turns start from
    switch (icon) {
        case TurnIcon::undo:
            return {0.6f, -pi};
        case TurnIcon::redo:
            return {pi - 0.6f, 2.0f * pi};
        case TurnIcon::turn_left:  // from the left, under and up to the top, heading left
            return {pi - gap, -pi / 2.0f};
        case TurnIcon::turn_right:
            return {gap, 1.5f * pi};
    }
    return {0.0f, pi};
}

// The arc around `centre` and a filled head at its end along the way it turns.
void paint_turn(ImDrawList& list, ImVec2 centre, float size, TurnIcon icon, ImU32 colour) {
    const Sweep sweep = sweep_of(icon);
    const float radius = arc_radius * size;
    // The open bottom of undo and redo: the arc stands in the middle of its height.
    if (icon == TurnIcon::undo || icon == TurnIcon::redo) centre.y += 0.2f * radius;
    const float head = head_length * size;
    const float turning = sweep.to > sweep.from ? 1.0f : -1.0f;
    // The line stops short of the end so that the head's tip is the arc's end.
    const float line_end = sweep.to - turning * (0.6f * head / radius);
    list.PathArcTo(centre, radius, sweep.from, line_end, 16);
    list.PathStroke(colour, 0, arc_line * size);
    const ImVec2 out{std::cos(sweep.to), std::sin(sweep.to)};
    const ImVec2 along{-out.y * turning, out.x * turning};
    const ImVec2 end{centre.x + out.x * radius, centre.y + out.y * radius};
    const ImVec2 base{end.x - along.x * head, end.y - along.y * head};
    const float half = 0.55f * head;
    list.AddTriangleFilled(ImVec2(end.x + along.x * 0.2f * head, end.y + along.y * 0.2f * head),
                           ImVec2(base.x + out.x * half, base.y + out.y * half),
                           ImVec2(base.x - out.x * half, base.y - out.y * half), colour);
}

}  // namespace

ImVec2 turn_icon_button_size(const char* label, ImVec2 least, bool small) {
    const float size = ImGui::GetFontSize();
    const ImVec2 text = button_size(label);
    const float padding = small ? 0.0f : 2.0f * ImGui::GetStyle().FramePadding.y;
    return {std::max(text.x + (icon_width + label_gap) * size, least.x),
            std::max(ImGui::CalcTextSize(label, nullptr, true).y + padding, least.y)};
}

bool turn_icon_button(const char* label, TurnIcon icon, ImVec2 least, bool small) {
    const ImVec2 size = turn_icon_button_size(label, least, small);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The label at the right, after the icon's room; a small button keeps its text on the line.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(1.0f, 0.5f));
    if (small) ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0.0f));
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleVar(small ? 2 : 1);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float font = ImGui::GetFontSize();
    const ImVec2 centre{std::floor(min.x + style.FramePadding.x + icon_width * font / 2.0f),
                        std::floor((min.y + max.y) / 2.0f) + 0.5f};
    paint_turn(*ImGui::GetWindowDrawList(), centre, font, icon, ImGui::GetColorU32(ImGuiCol_Text));
    return pressed;
}

}  // namespace tav
