#pragma once

#include <imgui.h>

#include "gfx/color.h"

namespace tav {

// The editor's colours that ImGui's style has no slot for: the fill of the fixed panels (ImGui
// windows take the white window background), and the orange accent of selections, links and
// primary buttons, which carry white text.
inline constexpr ImU32 panel_fill = IM_COL32(246, 246, 248, 255);
inline constexpr ImU32 accent = IM_COL32(232, 112, 46, 255);
inline constexpr ImU32 on_accent = IM_COL32(255, 255, 255, 255);

// Confirmations and failures shown in text.
inline constexpr ImU32 success_green = IM_COL32(40, 130, 80, 255);
inline constexpr ImU32 error_red = IM_COL32(190, 50, 40, 255);

// The accent and the grey of outlines and dots, for widgets that paint themselves.
inline constexpr gfx::Color32 painted_accent{232, 112, 46, 255};
inline constexpr gfx::Color32 painted_grey{160, 160, 160, 255};

// Fields on a floating window: the look's text fields and combos are white like the window, so
// there they take the panels' fill. Undone by one ImGui::PopStyleColor().
inline void push_window_field_fill() {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, panel_fill);
}

// The editor's look: ImGui's light style with a white window background, rounded windows (10)
// and widgets (6), the orange selection and ticks, grey and hovered-peach buttons, grey slider
// grabs, items 8 × 6 apart and buttons with margins of 10 × 5.
void apply_editor_look(ImGuiStyle& style);

}  // namespace tav
