#pragma once

#include <imgui.h>

namespace tav {

// A vertical scroll area `width` wide (0: the room left) that is as high as its content, at most
// `most_height`, and scrolls past that. The content is measured as it is drawn, so the height
// follows it from the next frame; the first frame takes `most_height`. It is an ImGui child window
// named `id` in the current ID scope. Always pair with end_capped_scroll.
struct CappedScroll {
    ImGuiID id = 0;
    bool visible = false;  // whether its content need be drawn
};
CappedScroll begin_capped_scroll(const char* id, float width, float most_height);
void end_capped_scroll(const CappedScroll& area);

}  // namespace tav
