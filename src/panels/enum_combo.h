#pragma once

#include <imgui.h>

#include "model/enum_words.h"
#include "panels/ui_text.h"

namespace tav {

// A combo box `width` wide over an enum: the value's label on its face, and in its list the rows
// of the enum's table that `offered` lets through, the current one selected. A click on an entry
// sets `value`; choosing the value it has changes nothing. True when `value` changed.
template <class E, class Offered>
bool enum_combo(const char* id, E& value, float width, Offered offered) {
    ImGui::SetNextItemWidth(width);
    if (!ImGui::BeginCombo(id, ui_text(enum_label(value)))) return false;
    bool changed = false;
    for (const EnumWord<E>& row : enum_words<E>()) {
        if (!offered(row.value)) continue;
        const bool selected = row.value == value;
        if (ImGui::Selectable(ui_text(row.label), selected) && !selected) {
            value = row.value;
            changed = true;
        }
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
    return changed;
}

// The same over every value of the enum.
template <class E>
bool enum_combo(const char* id, E& value, float width) {
    return enum_combo(id, value, width, [](E) { return true; });
}

}  // namespace tav
