#pragma once

#include <imgui.h>

#include "app/gui_ctx.h"

namespace tav {

// Seconds a value eased by `animate_bool` takes from one end to the other.
inline constexpr float bool_animation_seconds = 1.0f / 12.0f;

// A bool eased over time, as Dear ImGui 1.86 has none: 0 for false, 1 for true, moving linearly
// toward `value` by the frame's time step and kept under `id` in the current window's storage.
// The first call for an id answers `value` at once. Asks for another frame while it moves.
float animate_bool(GuiCtx& ctx, ImGuiID id, bool value);

}  // namespace tav
