#pragma once

#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// The sizes of what an emphasis paints around an item, in board units, shared by the painter
// that draws them and the camera that frames them.
inline constexpr float pulse_depth = 0.06f;  // the beat's swell, a share of the item's size
inline constexpr float highlight_side = 8.0f;
inline constexpr float highlight_top = 2.0f;
inline constexpr float underline_gap = 8.0f;  // below the box
inline constexpr float underline_wave = 2.5f;
inline constexpr float circle_gap = 12.0f;  // beyond each corner of the box
inline constexpr float circle_bulge = 0.03f;
inline constexpr float mark_width = 5.0f;
inline constexpr float mark_wobble = 0.3f;  // the wobble's reach, a share of the mark's width

// The radii of the circle mark's loop, before its bulge, about the middle of a box of `size`: the
// shortest ellipse that passes `gap` (in the units of `size`) beyond each of the box's corners
// even where the loop bulges inward, so that it rings every word of a text, the corner ones too.
Size circle_radii(Size size, float gap);

// The item's board box `box` grown by everything its emphasis paints outside it at its widest:
// the highlight bar, the underline and circle marks with their stroke and wobble, the pulse's
// swell about the item's anchor. Other emphases leave the box as it is.
BoardRect emphasised_box(const Element& element, BoardRect box);

}  // namespace tav
