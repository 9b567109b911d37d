#include "panels/order_section.h"

#include <imgui.h>

#include "app/inspector_actions.h"
#include "app/inspector_rules.h"
#include "panels/panel_lines.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

// A button that is greyed out and answers nothing unless `enabled` (ImGui answers a disabled
// button's keyboard activation).
bool order_button(const char* label, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(ui_text(label));
    ImGui::EndDisabled();
    return clicked && enabled;
}

}  // namespace

void order_section(std::size_t index, std::size_t count, std::string_view& action) {
    if (order_button("◀ Earlier", index > 0)) action = inspector_action::up;
    ImGui::SameLine();
    if (order_button("Later ▶", index + 1 < count)) action = inspector_action::down;

    if (ImGui::Button(ui_text("Duplicate"))) action = inspector_action::dup;
    hover_text("Ctrl+D");
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, error_red);
    const bool remove = ImGui::Button(ui_text("🗑 Delete"));
    ImGui::PopStyleColor();
    if (remove) action = inspector_action::del;
    hover_text("Delete key");
}

}  // namespace tav
