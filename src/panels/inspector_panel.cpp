#include "panels/inspector_panel.h"

#include <imgui.h>

namespace tav {

RightPage right_page(const EditorApp& app) {
    return app.selection && *app.selection < app.project.elements.size() ? RightPage::item_inspector
                                                                         : RightPage::settings;
}

void inspector_panel(EditorApp& app, GuiCtx& ctx) {
    ImGui::BeginChild("right_panel_scroll", ImVec2(0.0f, 0.0f), false);
    right_panel_page(app, ctx);
    ImGui::EndChild();
}

void right_panel_page(EditorApp& app, GuiCtx&) {
    // The item inspector's rows and the settings page's sections fill these scopes.
    switch (right_page(app)) {
        case RightPage::item_inspector:
            ImGui::PushID("item_inspector_page");
            break;
        case RightPage::settings:
            ImGui::PushID("settings_page");
            break;
    }
    ImGui::PopID();
}

}  // namespace tav
