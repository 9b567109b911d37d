#pragma once

#include <optional>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "render/item_transform.h"

namespace tav {

// An item as placed, before any effect acts: what the entrances, emphases and exits start from.
// Painter units throughout.
struct ItemGeometry {
    Vec2 centre{};                 // the item's place on the board, in the painter
    Size size{};                   // its unturned size at effect scale 1 (its own scale included)
    float rotation = 0.0f;         // its own turn, radians
    float pixels_per_unit = 1.0f;  // painter units per board unit
    gfx::Rect view{};              // where the board's view is shown
};

// What the effects make of an item at one moment.
struct ItemPose {
    ItemTransform transform{};
    float content = 1.0f;                          // how much of the item's own drawing shows, 0..1
    std::optional<gfx::Rect> clip = std::nullopt;  // painting is held inside this, when set
    std::optional<Vec2> tip = std::nullopt;        // the pen, when an effect holds it
};

// The item where it was placed: unscaled, at its own turn, opaque, complete.
inline ItemPose resting_pose(const ItemGeometry& item) {
    return {.transform = {.centre = item.centre, .rotation = item.rotation}};
}

}  // namespace tav
