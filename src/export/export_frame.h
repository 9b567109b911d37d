#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "export/offscreen_renderer.h"
#include "model/camera_path.h"

namespace tav {

// Draws the frames of an export from one renderer: each one sharp, or, where the picture moves 6
// pixels or more around its time, as the rounded average of unfinished blur samples
// (motion_blur.h), finished once (draw_offscreen_samples), the samples drawn in the frame's own
// buffer. The shutter is the video's, whatever the output's frame rate: a GIF's frame is the
// video's frame at its time. The camera plan is made once, at construction, from the renderer's
// project and fonts; the two boards, the sample times, the counters and the columns they cover are
// kept from frame to frame, so a frame of the size seen before allocates nothing. Turns on the
// renderer's drift layer. One thread; `output` must outlive the drawer.
class ExportFrameDrawer {
  public:
    explicit ExportFrameDrawer(OffscreenOutput& output);

    // The frame at `t` seconds into `pixels` (the renderer's frame size).
    void draw(float t, std::span<uint8_t> pixels);

  private:
    OffscreenOutput& output_;
    CameraPlan plan_;
    BoardState before_;
    BoardState after_;
    std::vector<float> times_;
    std::vector<uint16_t> sums_;
    std::vector<WrittenColumns> drawn_;  // per row, the columns the samples wrote so far
};

}  // namespace tav
