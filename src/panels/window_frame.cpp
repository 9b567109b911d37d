/*
 * Wraps one floating window's content in an ImGui window. Placement and size are handed to ImGui
 * before Begin, which uses them up, and the size rule also supplies window flags. The content is
 * drawn only when Begin reports the window as showing, while End runs either way.
 */
#include "panels/window_frame.h"

#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "panels/ui_text.h"

namespace tav {
namespace {

void place_next_window(const FloatingWindow& window) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 centre(display.x / 2.0f, display.y / 2.0f);
    switch (window.placement.anchor) {
        case WindowAnchor::centre:
            ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
            break;
        case WindowAnchor::centre_once:
            ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
            break;
        case WindowAnchor::top_right:
            // The pivot (1, 0) puts the window's own top right corner at this point. A negative
            // corner.x moves it inwards: with a display 1360 wide and -16, the right edge lies at
            // 1344.
            ImGui::SetNextWindowPos(
                ImVec2(display.x + window.placement.corner.x, window.placement.corner.y),
                ImGuiCond_Always, ImVec2(1.0f, 0.0f));
            break;
    }
}

// The size asked for this frame, and the flags that size takes.
ImGuiWindowFlags size_next_window(const FloatingWindow& window, const char* title) {
    switch (window.size.rule) {
        case WindowSizing::first_size:
            ImGui::SetNextWindowSize(ImVec2(window.size.width, window.size.height),
                                     ImGuiCond_FirstUseEver);
            return 0;
        case WindowSizing::body_height:
            // A height of 0 fits the body: when it first shows, and whenever it scrolls.
            if (const ImGuiWindow* shown = ImGui::FindWindowByName(title); shown == nullptr) {
                ImGui::SetNextWindowSize(ImVec2(window.size.width, 0.0f));
            } else if (shown->ScrollMax.y > 0.0f) {
                // ScrollMax is left from the last frame: a body 120 points too high gives 120
                // here, and this frame refits the height. The width is read back from the window,
                // so a width the user dragged survives.
                ImGui::SetNextWindowSize(ImVec2(shown->SizeFull.x, 0.0f));
            }
            return 0;
        case WindowSizing::fixed_width:
            // Equal least and greatest widths pin the width, while auto-resize sets the height
            // from the body.
            ImGui::SetNextWindowSizeConstraints(ImVec2(window.size.width, 0.0f),
                                                ImVec2(window.size.width, FLT_MAX));
            return ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize;
    }
    return 0;
}

}  // namespace

void window_frame(EditorApp& app, GuiCtx& ctx, const FloatingWindow& window, bool& open) {
    const char* title = ui_text(window.title);
    place_next_window(window);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | size_next_window(window, title);
    if (!window.flags.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
    // Centred only as it appears: no place of an earlier showing is remembered for it.
    if (window.placement.anchor == WindowAnchor::centre_once)
        flags |= ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(title, &open, flags)) {
        if (window.size.rule == WindowSizing::fixed_width && ImGui::IsWindowAppearing())
            repaint_now(ctx);
        window.draw(app, ctx);
    }
    ImGui::End();
}

}  // namespace tav
