/*
 * Opens an editor panel as a fixed ImGui window, draws its separator and finds child windows by
 * name. begin_panel_window sets place, size and style before Begin, takes the style back off
 * straight after, then records the panel's id in the shared context for this frame. The caller
 * adds its widgets next and closes with end_panel_window.
 */
#include "panels/panel_window.h"

#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "panels/panels_context.h"

namespace tav {
namespace {

constexpr ImU32 separator_colour = IM_COL32(190, 190, 190, 255);

// The panel's one-point separator line, inside its rectangle on the side that faces the board.
gfx::Rect separator_line(PanelSide side, const gfx::Rect& r) {
    // A left panel spanning 0 to 200 gets its line from 199 to 200, at its right edge. The central
    // panel has none and gives an empty rectangle.
    switch (side) {
        case PanelSide::top:
            return {{r.min.x, r.max.y - 1.0f}, r.max};
        case PanelSide::bottom:
            return {r.min, {r.max.x, r.min.y + 1.0f}};
        case PanelSide::left:
            return {{r.max.x - 1.0f, r.min.y}, r.max};
        case PanelSide::right:
            return {r.min, {r.min.x + 1.0f, r.max.y}};
        case PanelSide::central:
            break;
    }
    return {};
}

}  // namespace

void begin_panel_window(const PanelSpec& spec, const gfx::Rect& rect) {
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (spec.fill) {
        ImGui::PushStyleColor(ImGuiCol_WindowBg,
                              IM_COL32(spec.fill->r, spec.fill->g, spec.fill->b, 255));
    } else {
        flags |= ImGuiWindowFlags_NoBackground;
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The tabled margins are the same on opposite sides, as ImGui's window padding is.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(spec.margins.left, spec.margins.top));
    // ImGui reads the id up to a null character, so spec.id must view null-terminated text.
    ImGui::Begin(spec.id.data(), nullptr, flags);
    // Begin has taken these values for the window by now; left pushed, they would also reach the
    // panel's child windows and popups. The count must match the pushes above.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();

    // Only a view is stored, so the id's characters must outlive the use of this list.
    panels_context().panel_windows.push_back(spec.id);
    if (spec.side == PanelSide::central) return;
    const gfx::Rect line = separator_line(spec.side, rect);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The window's own clip can stop short of its edge, where the line lies. Passing false
    // replaces that clip instead of intersecting with it.
    list.PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), false);
    list.AddRectFilled(ImVec2(line.min.x, line.min.y), ImVec2(line.max.x, line.max.y),
                       separator_colour);
    list.PopClipRect();
}

void end_panel_window() {
    // ImGui wants End for each Begin, whatever Begin returned, which is why its result isn't
    // needed above.
    ImGui::End();
}

ImGuiWindow* find_child_window(std::string_view window, const char* child) {
    ImGuiWindow* parent = ImGui::FindWindowByName(std::string(window).c_str());
    if (parent == nullptr) return nullptr;
    // This rebuilds the name BeginChild makes: the child's ID is hashed with the parent's ID as
    // seed and appended in eight hex digits, as in "parent/list_00001A2B". A child begun inside a
    // PushID has another seed and isn't found.
    const ImGuiID child_id = ImHashStr(child, 0, parent->ID);
    const std::string name = fmt::format("{}/{}_{:08X}", parent->Name, child, child_id);
    return ImGui::FindWindowByName(name.c_str());
}

}  // namespace tav
