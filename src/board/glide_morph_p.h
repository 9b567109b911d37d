#pragma once

#include <vector>

#include "model/enums.h"
#include "model/project.h"
#include "render/fonts/font_context.h"

namespace tav {

// One copy an item's Glide entrance is painted as: the item to paint whole, and how much of it
// shows (0..1, painted as a fade-out exit of 1 − weight).
struct GlideCopy {
    Element element;
    float weight = 1.0f;
};

// The copies of item `to` at reveal progress `p` (0 < p < 1) growing out of the earlier item
// `from`: one copy gliding over when both are the same text in the same colour, else a cross-fade
// of `from` into `to` sized towards the new item's height. The path starts no farther than 0.8
// of the board's width (`board_units` across at `zoom`) from the new item.
std::vector<GlideCopy> glide_morph(FontContext& fonts, const Element& to, const Element& from,
                                   float p, Motion motion, float board_units, float zoom);

}  // namespace tav
