#pragma once

#include <imgui.h>

namespace tav {

// The size ImGui gives a button of `label` (its "##" suffix unshown) at the current font and frame
// padding, grown to at least `least` in either direction.
ImVec2 button_size(const char* label, ImVec2 least = ImVec2(0.0f, 0.0f));

// A button that is greyed out and answers nothing unless `enabled` (ImGui 1.86 presses a disabled
// button on keyboard activation).
bool enabled_button(const char* label, bool enabled);

// A button of button_size in the orange accent with white text: the action a view or question
// leads to.
bool primary_button(const char* label, ImVec2 least = ImVec2(0.0f, 0.0f));

}  // namespace tav
