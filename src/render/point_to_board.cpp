#include "render/point_to_board.h"

#include "base/vec2_ops.h"

namespace tav {

Vec2 text_point_to_board(const ItemTransform& transform, Vec2 origin, float pixels_per_unit,
                         Vec2 point) {
    Vec2 offset = (point - origin) * pixels_per_unit;
    // An unturned item skips the trigonometry, so its points are exact.
    if (transform.rotation != 0.0f) offset = turned(offset, transform.rotation);
    return transform.centre + offset;
}

Vec2 drawing_point_to_board(const ItemTransform& transform, float pixels_per_unit, Vec2 point) {
    return text_point_to_board(transform, drawing_centre, pixels_per_unit, point);
}

}  // namespace tav
