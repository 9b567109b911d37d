#pragma once

#include <cstddef>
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

// Draws frames 0 .. total - 1 on `drawers` threads at once (at least one), each with its own
// renderer taking the next frame not yet taken, and sends them in order from the calling thread.
// Drawers run up to `ahead` frames past the last one sent, so that while the encoder is busy with
// cheap frames they draw the costly blurred ones to come. `cancel` is read before each frame is
// drawn, and `frame` counts frames sent. A fault in a drawer stops the others and is rethrown
// here once all have ended.
DrawingEnd draw_export_frames(const ExportFrames& frames, unsigned drawers, uint32_t ahead,
                              FrameSender& sender, ExportProgress& progress);

// Two drawers where this process may use four processors or more, else one.
unsigned export_drawer_count();

// How many frames of `frame_bytes` the drawers may run ahead: as many as keep all the frames an
// export holds at once (those ahead, the one being sent, the queue's and the encoder's) within
// 128 MiB, at least one per drawer and at most 64.
uint32_t export_frames_ahead(std::size_t frame_bytes, unsigned drawers);

}  // namespace tav
