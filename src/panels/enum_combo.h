#pragma once

#include <string_view>

#include <imgui.h>

#include "model/enum_words.h"
#include "panels/ui_text.h"

namespace tav {

// What a combo box `width` points wide shows of `label` on its face: all of it when it fits beside
// the arrow, else its words before " (", so the face never ends mid-word.
inline std::string_view combo_face(std::string_view label, float width) {
    const float room = width - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().FramePadding.x;
    if (ImGui::CalcTextSize(ui_text(label)).x <= room) return label;
    return label.substr(0, label.find(" ("));
}

// A combo box `width` points wide over an enum: the value's label on its face (shortened by
// combo_face, whole on hover), and in its list the rows of the enum's word table that `offered`
// lets through, in table order, the current one selected. A click on an entry sets `value`.
template <class E, class Offered>
void enum_combo(const char* id, E& value, float width, Offered offered) {
    const std::string_view label = enum_label(value);
    const std::string_view face = combo_face(label, width);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(id, ui_text(face));
    if (face.size() < label.size() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ui_text(label));
    if (!open) return;
    for (const EnumWord<E>& row : enum_words<E>()) {
        if (!offered(row.value)) continue;
        const bool selected = row.value == value;
        if (ImGui::Selectable(ui_text(row.label), selected)) value = row.value;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

// The same with every value offered.
template <class E>
void enum_combo(const char* id, E& value, float width) {
    enum_combo(id, value, width, [](E) { return true; });
}

}  // namespace tav
