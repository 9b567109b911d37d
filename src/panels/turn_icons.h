#pragma once

#include <cstdint>

#include <imgui.h>

namespace tav {

// Curved arrows painted before a button's label: undo and redo (over the top, open below, the
// head at the end they point to), and turns left and right (three quarters of a circle). The UI
// fonts' glyphs of these shapes are too small at the text's size to tell apart.
enum class TurnIcon : uint8_t { undo, redo, turn_left, turn_right };

// The size of a button of `icon` and `label` (its "##" suffix unshown) at the current font and
// frame padding, at least `least`. `small` measures it as ImGui::SmallButton: no padding above and
// below.
ImVec2 turn_icon_button_size(const char* label, ImVec2 least = ImVec2(0.0f, 0.0f),
                             bool small = false);

// That button, the icon left of the label in the text colour; true when pressed.
bool turn_icon_button(const char* label, TurnIcon icon, ImVec2 least = ImVec2(0.0f, 0.0f),
                      bool small = false);

}  // namespace tav
