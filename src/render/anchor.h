#pragma once

#include <optional>

#include "base/geometry.h"
#include "render/item_transform.h"
#include "render/wipe_reveal.h"

namespace tav {

// An item's anchor is a point of its own unturned box: (0, 0) its top-left corner, (1, 1) its
// bottom-right, (0.5, 0.5) its centre. Anchors within this of the centre count as the centre.
inline constexpr float anchor_dead_zone = 0.05f;

// The unit direction from the item's centre towards its anchor, turned by `angle` radians; none
// when the anchor counts as the centre.
std::optional<Vec2> anchor_direction(Vec2 anchor, float angle);

// The side of the box the anchor lies towards: left or right when its horizontal offset from the
// centre is at least its vertical one, otherwise top or bottom; none when it counts as the
// centre in both directions.
std::optional<WipeEdge> anchor_side(Vec2 anchor);

// The transform's centre once the scale and the turn beyond `own_rotation` that effects gave it
// pivot on the anchor instead of the centre: the anchor point stays where the item's own turn
// put it. `size` is the item's unturned size at effect scale 1. Unchanged when nothing was scaled
// or turned, or when the anchor lies within 0.01 painter units of the centre.
Vec2 pivoted_centre(const ItemTransform& transform, float own_rotation, Vec2 anchor, Size size);

}  // namespace tav
