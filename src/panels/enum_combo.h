#pragma once

#include <imgui.h>

#include "model/enum_words.h"
#include "panels/combo_box.h"
#include "panels/ui_text.h"

namespace tav {

// A combo box `width` points wide over an enum: the value's label on its face (begin_combo), and
// in its list the rows of the enum's word table that `offered` lets through, in table order, the
// current one selected. A click on an entry sets `value`.
template <class E, class Offered>
void enum_combo(const char* id, E& value, float width, Offered offered) {
    if (!begin_combo(id, enum_label(value), width)) return;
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
