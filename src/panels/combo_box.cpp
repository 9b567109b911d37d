#include "panels/combo_box.h"

#include <string>
#include <vector>

#include <imgui.h>

#include "panels/panels_context.h"
#include "panels/ui_text.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Ends a shortened face.
constexpr std::string_view more_mark = "…";
// Left dangling before the "…", these would read as part of a cut-off phrase.
constexpr std::string_view dangling = ",;:-(";

// The width ImGui draws `text` at, bridged through `scratch`.
float shown_width(std::string_view text, std::string& scratch) {
    panels_context().text.to_ui(text, scratch);
    return ImGui::CalcTextSize(scratch.data(), scratch.data() + scratch.size()).x;
}

// Puts `head` and "…" in `face`; true when that fits `room`.
bool shortened_fits(std::string_view head, float room, std::string& face, std::string& scratch) {
    head = trim_end(head);
    while (!head.empty() && dangling.contains(head.back()))
        head = trim_end(head.substr(0, head.size() - 1));
    if (head.empty()) return false;
    face.assign(head).append(more_mark);
    return shown_width(face, scratch) <= room;
}

}  // namespace

std::string_view combo_face(std::string_view whole, float width) {
    const float room = width - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().FramePadding.x;
    std::string& scratch = frame_string();
    if (shown_width(whole, scratch) <= room) return whole;
    std::string& face = frame_string();
    if (const std::size_t bracket = whole.find(" (");
        bracket != std::string_view::npos &&
        shortened_fits(whole.substr(0, bracket), room, face, scratch))
        return face;
    for (std::size_t space = whole.rfind(' '); space != std::string_view::npos && space > 0;
         space = whole.rfind(' ', space - 1)) {
        if (shortened_fits(whole.substr(0, space), room, face, scratch)) return face;
    }
    // Not even the first word fits: its first characters, stepping back one at a time.
    for (std::size_t end = whole.size(); end > 0;) {
        end = cut_bytes(whole, end - 1).size();
        if (shortened_fits(whole.substr(0, end), room, face, scratch)) return face;
    }
    return more_mark;
}

bool begin_combo(const char* id, std::string_view whole, float width) {
    ImGui::SetNextItemWidth(width);
    const float box_width = ImGui::CalcItemWidth();
    const std::string_view face = combo_face(whole, box_width);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool open = ImGui::BeginCombo(id, ui_text(face));
    if (std::vector<ShownCombo>* shown = panels_context().shown_combos) {
        shown->push_back({std::string(whole),
                          std::string(face),
                          ImGui::GetFont(),
                          {at.x, at.y},
                          {at.x + box_width, at.y + ImGui::GetFrameHeight()},
                          open || ImGui::IsItemVisible()});
    }
    if (!open && face != whole && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui_text(whole));
    return open;
}

}  // namespace tav
