/*
 * Chooses the right panel's page afresh from the selection each time it is drawn. inspector_panel
 * opens the scrolling child window, and right_panel_page fills it inside the page's id scope.
 * right_panel_scroll_window finds the same child from outside by the same name.
 */
#include "panels/inspector_panel.h"

#include <cstddef>

#include <imgui.h>

#include "app/editing_layout.h"
#include "panels/item_inspector.h"
#include "panels/panel_window.h"
#include "panels/right_panel_scopes.h"
#include "panels/settings_page.h"

namespace tav {

RightPage right_page(const EditorApp& app) {
    return app.selection && *app.selection < app.project.elements.size() ? RightPage::item_inspector
                                                                         : RightPage::settings;
}

void inspector_panel(EditorApp& app, GuiCtx& ctx) {
    ImGui::BeginChild(right_panel_scroll, ImVec2(0.0f, 0.0f), false);
    right_panel_page(app, ctx);
    ImGui::EndChild();
}

void right_panel_page(EditorApp& app, GuiCtx& ctx) {
    switch (right_page(app)) {
        case RightPage::item_inspector:
            ImGui::PushID(item_inspector_scope);
            // right_page has just checked that the selection is set and below the item count.
            item_inspector(app, ctx, *app.selection);
            break;
        case RightPage::settings:
            ImGui::PushID(settings_page_scope);
            project_settings_page(app, ctx);
            break;
    }
    // Each case pushes one id, so this single pop balances either, even if the page has changed
    // the selection.
    ImGui::PopID();
}

ImGuiWindow* right_panel_scroll_window() {
    return find_child_window(editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id,
                             right_panel_scroll);
}

}  // namespace tav
