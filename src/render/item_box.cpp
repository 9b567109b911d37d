/*
 * Computes an item's level box and the bounds of its box once turned, both symmetric about the
 * centre.
 */
#include "render/item_box.h"

#include <numbers>

#include "model/measure.h"

namespace tav {

gfx::Rect item_box(const ItemTransform& transform, Size size) {
    const float hw = transform.scale * size.w / 2.0f;
    const float hh = transform.scale * size.h / 2.0f;
    return {{transform.centre.x - hw, transform.centre.y - hh},
            {transform.centre.x + hw, transform.centre.y + hh}};
}

gfx::Rect turned_bounds(Vec2 centre, Size size, float angle, float margin) {
    // turned_size is handed degrees, while callers pass radians.
    const Size turned = turned_size(size, angle * (180.0f / std::numbers::pi_v<float>));
    // The margin joins each half extent, so a turned width of 100 with margin 4 spans 108.
    const float hx = turned.w / 2.0f + margin;
    const float hy = turned.h / 2.0f + margin;
    return {{centre.x - hx, centre.y - hy}, {centre.x + hx, centre.y + hy}};
}

}  // namespace tav
