#pragma once

#include "base/geometry.h"
#include "render/item_transform.h"

namespace tav {

// The centre of a drawing's 200 × 200 box, in drawing units.
inline constexpr Vec2 drawing_centre{100.0f, 100.0f};

// A drawing's point in the painter: its offset from the box's centre scaled by
// `pixels_per_unit` (painter units per drawing unit, the transform's scale already in it), turned
// by the item's rotation and placed at the item's centre.
Vec2 drawing_point_to_board(const ItemTransform& transform, float pixels_per_unit, Vec2 point);

// A handwriting point (font units) in the painter, the same way about `origin`, the layout's
// centre in font units.
Vec2 text_point_to_board(const ItemTransform& transform, Vec2 origin, float pixels_per_unit,
                         Vec2 point);

}  // namespace tav
