#pragma once

// The add panel drawn headless in its own window, as the editor frame draws it.
#include <cstddef>
#include <string>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "panels/add_panel.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/headless_ui.h"

namespace tav::test {

inline constexpr Vec2 editor_window_size{1360, 820};

inline const PanelSpec& add_panel_spec() {
    return editing_panels[static_cast<std::size_t>(EditingPanel::add_panel)];
}

inline gfx::Rect add_panel_rect() {
    return editing_layout(editor_window_size)[static_cast<std::size_t>(EditingPanel::add_panel)];
}

// The add panel headless in its window, as the editor frame draws it, over the starter project,
// with the data folder and the browser search in a temporary place of their own and no browser.
struct AddPanelRun {
    CardEnginePlaces places;
    HeadlessUi ui{editor_window_size};
    EditorApp app;

    AddPanelRun() {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.project = starter_project();
        app.committed = app.project;
    }

    // One frame with the pointer at `pointer`; gives the texts the panel drew, up to the end of
    // the first popup or tooltip, whose end ends ImGui's log. The log goes to the clipboard, which
    // turns the text bridge's stand-ins back into their characters.
    std::string frame(Vec2 pointer = HeadlessUi::away) {
        ui.logged.clear();
        ui.frame(pointer, false, [&] {
            begin_panel_window(add_panel_spec(), add_panel_rect());
            ImGui::LogToClipboard();
            add_panel(app, ui.ctx);
            ImGui::LogFinish();
            end_panel_window();
        });
        return ui.logged;
    }

    std::string open_sections() {
        frame();
        open_add_sections();
        return frame();
    }

    // A click on the panel's widget `label`, then a frame after it.
    void click(const std::string& label, const char* window = "add_panel") {
        HeadlessUi::activate(label, window);
        frame();
        frame();
    }

    // The snippet menu's window, while it is open.
    static std::string snippet_menu() {
        return fmt::format("##Popup_{:08x}",
                           ImGui::FindWindowByName("add_panel")->GetIDNoKeepAlive("snippet_menu"));
    }
};

}  // namespace tav::test
