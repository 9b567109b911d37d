#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "export/export_records.h"

namespace tav {

// Where the strip may stand in the top bar's window, in screen points.
struct StripRoom {
    float row_left = 0.0f;    // right of the row's last button and its spacing
    float left = 0.0f;        // the window's left content edge
    float right = 0.0f;       // the window's right content edge
    float row_middle = 0.0f;  // the row's middle line
    float below_top = 0.0f;   // the top of the line below the row
};

// How the strip fills its room. Its parts (length, file name, background work) and its message
// stay on the row beside the buttons while they fit there whole; what does not fit goes to the
// line below the row, at its right, and a message too long for that line wraps onto more lines.
// Nothing is ever cut.
struct StripLayout {
    bool parts_below = false;
    bool message_below = false;
    float message_wrap = 0.0f;  // the wrap width of a message below the row; 0: one line
    float below_height = 0.0f;  // of the lines below the row; 0 when there are none
};

// The layout at input time `now` for `row_room` points beside the buttons in a window `width`
// points wide inside its margins, measured in the current font.
StripLayout strip_layout(const EditorApp& app, double now, float row_room, float width);

// The right end of the top bar, laid out right to left inside `room` as strip_layout places it:
// the video's length, the file's name, the export with its progress and stop button or the first
// background task, and the status message for five seconds after it was posted.
void status_strip(EditorApp& app, GuiCtx& ctx, const StripRoom& room);

// How much of an export batch is done, 0 to 1: the outputs finished plus the current one's share
// of its frames, over the outputs. A frame total or an output count of 0 counts as 1. Each field is
// read on its own while the export thread writes them, so the share may lag a frame behind.
float export_fraction(const ExportProgress& progress);

}  // namespace tav
