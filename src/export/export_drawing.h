#pragma once

#include <cstdint>

#include "export/export_records.h"
#include "export/frame_queue.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// How the drawing of an export's frames ended.
enum class DrawingEnd {
    AllSent,    // every frame went to the encoder
    Cancelled,  // `cancel` was seen before a frame
    Refused,    // the encoder's end of the queue is gone
};

// What an export's frames are drawn from: the prepared project, drawn with `short_side` pixels
// on its short side in `shape`, `total` frames at `fps`.
struct ExportFrames {
    const Project& project;
    uint32_t short_side;
    Shape shape;
    float fps;
    uint32_t total;
};

// Draws frames 0 .. total - 1 and sends them in order, on `drawers` renderers at once (at least
// one): drawer k makes its own renderer and draws frames k, k + drawers, ... on its own thread
// (the first on the calling thread), so one frame's painting and its bands' stragglers overlap
// the others' work. `cancel` is read before each frame is drawn, and `frame` counts frames sent.
// A fault in a drawer stops the others and is rethrown here once all have ended.
DrawingEnd draw_export_frames(const ExportFrames& frames, unsigned drawers, FrameSender& sender,
                              ExportProgress& progress);

// Two drawers where the machine has four processors or more, else one.
unsigned export_drawer_count();

}  // namespace tav
