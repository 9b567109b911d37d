#pragma once

#include "model/enums.h"
#include "model/project.h"
#include "render/item_pose.h"

namespace tav {

// The entrance an item actually gets: Stages draws a drawing or a text with the pen, and the
// three text entrances wipe any item that is not a text. Every other pairing keeps its own.
Reveal effective_reveal(const Element& element);

// What the entrance `reveal` makes of `item` at reveal progress `p` (0 < p < 1): its transform,
// how much of its own drawing shows, the clip of a wipe and the pen tip of entrances that hold
// the pen themselves (MoveIn, Wipe, Carry). `hand` says the pen is shown: drawing entrances then
// wait for it to come in and leave it time to go. Reads the element's anchor and draw time.
ItemPose entrance_pose(const ItemGeometry& item, const Element& element, Reveal reveal, float p,
                       bool hand, Motion motion, bool left_handed);

}  // namespace tav
