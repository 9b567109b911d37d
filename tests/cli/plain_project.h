#pragma once

#include "model/project.h"

namespace tav::test {

// A new project that is cheap to render: no hand, no paper grain and no vignette, and a camera
// that neither drifts, punches in nor zooms out at the end.
inline Project plain_project() {
    Project project = new_project();
    project.hand = Pen::None;
    project.texture = Texture::Clean;
    project.vignette = false;
    project.zoom_out_at_end = false;
    project.camera_drift = false;
    project.punch_in = false;
    return project;
}

}  // namespace tav::test
