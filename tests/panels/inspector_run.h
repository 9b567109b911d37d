#pragma once

// The right panel drawn headless in its own window, as the editor frame draws it, over the
// starter project.
#include <cstddef>
#include <string>

#include <imgui.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "panels/inspector_panel.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "tests/panels/headless_ui.h"

namespace tav::test {

inline constexpr Vec2 inspector_window_size{1360, 1000};

inline const PanelSpec& inspector_spec() {
    return editing_panels[static_cast<std::size_t>(EditingPanel::inspector)];
}

struct InspectorRun {
    HeadlessUi ui{inspector_window_size};
    EditorApp app;

    explicit InspectorRun(std::size_t selected = 0) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.project = starter_project();
        app.committed = app.project;
        app.selection = selected;
    }

    // One frame with the pointer at `pointer` and its button as given; gives the texts the panel
    // drew, up to the end of the first popup or tooltip (whose end ends ImGui's log). The log
    // goes through the clipboard, which turns the text bridge's stand-ins back.
    std::string frame(Vec2 pointer = HeadlessUi::away, bool down = false) {
        ui.logged.clear();
        const gfx::Rect rect = editing_layout(
            inspector_window_size)[static_cast<std::size_t>(EditingPanel::inspector)];
        ui.frame(pointer, down, [&] {
            begin_panel_window(inspector_spec(), rect);
            ImGui::LogToClipboard();
            inspector_panel(app, ui.ctx);
            ImGui::LogFinish();
            end_panel_window();
        });
        return ui.logged;
    }
};

}  // namespace tav::test
