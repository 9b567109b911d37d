#pragma once

#include "model/enums.h"
#include "model/project.h"
#include "render/item_pose.h"

namespace tav {

// What the element's exit makes of `pose` at exit progress `e` (nothing unless e > 0; values
// above 1 act as 1): fading multiplies the alpha, shrinking the scale, slides move the centre
// (winding up against their direction first with a lively motion) and Erase narrows the clip.
// Composes with whatever the entrance or emphasis did before it.
void apply_exit(ItemPose& pose, const ItemGeometry& item, const Element& element, float e,
                Motion motion);

}  // namespace tav
