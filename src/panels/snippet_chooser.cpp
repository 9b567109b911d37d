/*
 * Goes through the whole snippet table once for each role group, so entries keep table order
 * within a group and a snippet whose role matches no group is not listed.
 */
#include "panels/snippet_chooser.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "direction/snippet_table.h"
#include "panels/panel_lines.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float least_menu_width = 260.0f;
constexpr ImU32 heading_colour = IM_COL32(120, 120, 120, 255);

struct RoleGroup {
    std::string_view role;
    std::string_view heading;
};

constexpr std::array<RoleGroup, 4> role_groups{{
    {"hook", "Open the video"},
    {"explain", "Explain"},
    {"proof", "Prove it"},
    {"close", "End the video"},
}};

}  // namespace

void snippet_chooser(std::optional<std::string>& chosen) {
    // The popup fits its content, so the content reaches at least the menu's least width.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    // The padding counts on both sides: with 8 points of it, 260 - 16 leaves 244 for the content.
    const float inner = least_menu_width - 2.0f * ImGui::GetStyle().WindowPadding.x;
    // Moves the measured extent of the content without adding an item; the max keeps a wider
    // extent already reached.
    window.DC.CursorMaxPos.x =
        std::max(window.DC.CursorMaxPos.x, window.DC.CursorStartPos.x + inner);
    for (const RoleGroup& group : role_groups) {
        ImGui::PushStyleColor(ImGuiCol_Text, heading_colour);
        ImGui::TextUnformatted(ui_text(group.heading));
        ImGui::PopStyleColor();
        for (const Snippet& snippet : SNIPPETS) {
            if (snippet.role != group.role) continue;
            // A menu entry closes the popup when clicked.
            if (ImGui::MenuItem(ui_text(snippet.title))) chosen.emplace(snippet.key);
            hover_text(snippet.description);
        }
    }
}

}  // namespace tav
