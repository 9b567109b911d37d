#pragma once

#include <cstdint>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

struct ImGuiWindow;

namespace tav {

// The right panel's two pages, each drawn in its own ImGui id scope so that the widget state of
// one never shows in the other.
enum class RightPage : uint8_t { item_inspector, settings };

// The item inspector while the selection names an item of the project, else the settings page
// (also for a selection past the last item).
RightPage right_page(const EditorApp& app);

// The right panel's body: a vertical scroll area over the whole panel holding right_panel_page.
void inspector_panel(EditorApp& app, GuiCtx& ctx);

// The page right_page chooses, inside that page's id scope.
void right_panel_page(EditorApp& app, GuiCtx& ctx);

// The right panel's scroll area once the editor has drawn it, else null: for windows and
// benchmarks that scroll the page.
ImGuiWindow* right_panel_scroll_window();

}  // namespace tav
