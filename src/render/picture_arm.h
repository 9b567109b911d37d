#pragma once

#include <array>
#include <vector>

#include "base/geometry.h"
#include "gfx/png.h"
#include "render/gallery_hands.h"

namespace tav {

// Where a hand picture's opaque pixels meet its edges: on each edge (by ArmSide) the longest run
// of opaque pixels as points along it in the picture's own colours; no points where none touch.
// Read once when the picture is prepared; an arm is then chosen from it for the pen tip.
struct PictureArm {
    std::array<std::vector<ArmEdgePoint>, 4> edges;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The runs of a picture of unmultiplied RGBA bytes.
PictureArm read_picture_arm(const gfx::RgbaImage& picture);

// The arm of a picture whose pen tip is at `tip` (fractions of the width and height): the longest
// run on an edge lying beyond the tip's half of the picture, running on the way from the tip
// through the run's middle. No points when no run lies on such an edge. Allocates nothing.
ArmExit picture_arm_exit(const PictureArm& arm, Vec2 tip);

}  // namespace tav
