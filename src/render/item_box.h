#pragma once

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "render/item_transform.h"

namespace tav {

// The item's unturned box: `size` (painter units, at effect scale 1) scaled by the transform
// about its centre. Highlights and marks follow it and stay level under a turned item.
gfx::Rect item_box(const ItemTransform& transform, Size size);

// The axis-aligned box around a `size` box turned by `angle` radians about `centre`, grown by
// `margin` on every side.
gfx::Rect turned_bounds(Vec2 centre, Size size, float angle, float margin);

}  // namespace tav
