/*
 * Draws the controls that choose between automatic framing and a camera of the item's own. The
 * optional `camera` is the whole state: empty means automatic. Moving the board is left to the
 * caller through `action`.
 */
#include "panels/camera_section.h"

#include <imgui.h>

#include "app/inspector_actions.h"
#include "panels/panel_lines.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {

void camera_section(Element& element, Vec2 view_centre, float view_zoom, std::string_view& action) {
    const Camera board_view{view_centre, view_zoom};
    ImGui::PushStyleColor(ImGuiCol_CheckMark, accent);
    // The reset happens before the second radio button reads `camera`, so both agree within the
    // frame.
    if (ImGui::RadioButton(ui_text("Frame it automatically"), !element.camera))
        element.camera.reset();
    // A second click on the chosen button keeps the view it captured.
    if (ImGui::RadioButton(ui_text("Use my own view"), element.camera.has_value()) &&
        !element.camera)
        element.camera = board_view;
    ImGui::PopStyleColor();

    // Replaces a camera already captured, and gives an automatically framed item its own.
    if (ImGui::Button(ui_text("📷 Use board view"))) element.camera = board_view;
    hover_text("Pan and zoom the board, then press this");
    ImGui::SameLine();
    if (ImGui::Button(ui_text("👁 Show"))) action = inspector_action::show;
    hover_text("Move the board to this camera view");
}

}  // namespace tav
