#include "panels/capped_scroll.h"

#include <algorithm>

#include <imgui_internal.h>

namespace tav {
namespace {

// ImGui takes a child height of 0 as "fill the window": an empty area stays a point high.
constexpr float capped_least_height = 1.0f;

}  // namespace

CappedScroll begin_capped_scroll(const char* id, float width, float most_height) {
    const ImGuiID child = ImGui::GetID(id);
    // The content height drawn last frame, kept in the parent window's storage under the child's
    // ID.
    const float content = ImGui::GetStateStorage()->GetFloat(child, most_height);
    const float height = std::clamp(content, capped_least_height, most_height);
    const bool visible = ImGui::BeginChild(id, ImVec2(width, height));
    return {child, visible};
}

void end_capped_scroll(const CappedScroll& area) {
    // A skipped child drew nothing, so it measured nothing either.
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float content = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
    ImGui::EndChild();
    if (area.visible) ImGui::GetStateStorage()->SetFloat(area.id, content);
}

}  // namespace tav
