#pragma once

#include <string_view>

#include <imgui.h>

#include "model/setting_limits.h"
#include "panels/ui_fonts.h"

namespace tav {

// Lines of a panel or window body that ImGui has no single call for.

// Moves the cursor down by `points`, on top of the item spacing.
void vertical_gap(float points);

// Starts a new row for the next widget, `width` wide, unless it fits on the current one before
// the content region's right edge, with the style's item spacing between. `first` keeps the
// first widget of a run where the cursor is.
void wrap_next(float width, bool first);

// Text wrapped at the window's width, in `style` and `colour`. The wrap is set in window points,
// so the text wraps the same in the frame where ImGui first measures the window.
void wrapped_note(std::string_view text, TextStyle style, ImU32 colour);

// Starts a row of a two-column grid (an ImGui table): `label` in the first column, lined up with
// the frame of the widget that follows in the second.
void grid_row(const char* label);

// A drag value over a fraction, shown and dragged in percent through `format` ("x %.0f%%"),
// `speed` percent per point, within least..most percent. Only a drag writes `fraction`, so a stored
// value outside the range shows as it is until it is dragged. True when dragged.
bool percent_drag(const char* id, const char* format, float& fraction, float speed, float least,
                  float most);

// A slider and a drag value over a setting within `range`, each drawn on a copy of `value`: only
// the user's edit writes it (within the range), so a stored value outside the range shows as it is
// (a slider's knob at its end) and stays until it is edited. True when edited.
bool range_slider(const char* id, float& value, NumberRange range, const char* format,
                  ImGuiSliderFlags flags = ImGuiSliderFlags_None);
bool range_drag(const char* id, float& value, float speed, NumberRange range, const char* format);

// A text box's size: as wide as the room left and `rows` lines of the current font high.
ImVec2 text_box_size(int rows);

// The hover text of the last item, wrapped at hover_text_width, while the pointer rests on it.
inline constexpr float hover_text_width = 320.0f;
void hover_text(std::string_view text);

// A checkbox whose label wraps at the window's width instead of running past it; a click on the
// label toggles it too. Its ID is the box's, "##box" under the label. True when it changed.
bool wrapped_checkbox(std::string_view label, bool& value);

}  // namespace tav
