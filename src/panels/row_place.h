#pragma once

#include <imgui.h>

namespace tav {

// One row of widgets placed by hand, each centred on the row's middle line: ImGui lines widgets
// up by their text's baseline and lays out left to right only, while the top bar centres its
// widgets of several heights and fills its status strip from the right edge inwards.
struct RowPlace {
    float x = 0.0f;       // screen x of the next widget's left edge, or right edge right to left
    float middle = 0.0f;  // screen y of the row's middle line
    bool right_to_left = false;
};

// A row `height` high from ImGui's cursor in the current window, left to right.
RowPlace row_at_cursor(float height);

// Puts ImGui's cursor where the next widget of `size` goes, then moves past it and the item
// spacing. The widget is drawn next, at the cursor.
void place_next(RowPlace& row, ImVec2 size);

// A vertical line of the separator colour as high as `height`, with the item spacing either side.
void row_separator(RowPlace& row, float height);

}  // namespace tav
