/*
 * Draws the buttons that move, copy or delete one item and reports a click as a word in `action`.
 * The item itself isn't touched here, and `action` keeps its value when nothing is clicked.
 */
#include "panels/order_section.h"

#include <imgui.h>

#include "app/inspector_actions.h"
#include "panels/buttons.h"
#include "panels/panel_lines.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {

void order_section(std::size_t index, std::size_t count, std::string_view& action) {
    if (enabled_button(ui_text("◀ Earlier"), index > 0)) action = inspector_action::up;
    ImGui::SameLine();
    // Written as a sum because `count - 1` would wrap round at a count of 0. For 3 items, index 2
    // gives 3 < 3 and disables the button.
    if (enabled_button(ui_text("Later ▶"), index + 1 < count)) action = inspector_action::down;

    if (ImGui::Button(ui_text("Duplicate"))) action = inspector_action::dup;
    hover_text("Ctrl+D");
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, error_red);
    const bool remove = ImGui::Button(ui_text("🗑 Delete"));
    // Popped before the hover text, which would otherwise be red too.
    ImGui::PopStyleColor();
    if (remove) action = inspector_action::del;
    hover_text("Delete key");
}

}  // namespace tav
