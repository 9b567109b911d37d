#pragma once

#include <string_view>

#include <imgui.h>

#include "app/gui_ctx.h"

namespace tav {

// A button at least `least` big whose caption is `family`'s name written in that family at 15
// points (painted, so any registered family shows without a UI atlas rebuild). True when clicked.
bool font_button(GuiCtx& ctx, const char* id, std::string_view family, ImVec2 least);

}  // namespace tav
