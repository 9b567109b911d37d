#pragma once

#include <string_view>

namespace tav {

// The editor's combo boxes. A face that doesn't fit is shortened to whole words and "…", and the
// whole choice shows on hover; the open list always shows every choice whole.

// What a combo box `width` points wide shows of `whole` on its face, valid until the frame ends:
// all of it when it fits beside the arrow; else, ending in "…", its words before " (" when they
// fit, else as many of its first words as fit, else as many of its first characters as fit.
std::string_view combo_face(std::string_view whole, float width);

// Begins a combo box `width` points wide (as ImGui::SetNextItemWidth takes it) showing
// combo_face of `whole`, with `whole` on hover when shortened. True while its list is open: then
// the caller adds the entries and ends it with ImGui::EndCombo.
bool begin_combo(const char* id, std::string_view whole, float width);

}  // namespace tav
