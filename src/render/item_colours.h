#pragma once

#include "gfx/color.h"
#include "model/project.h"

namespace tav {

// A document colour at `alpha` (0..1, held there; NaN acts as 0) as a painter colour: the alpha
// byte is the integer part of alpha × 255, transparent at 0, the colour itself at 255, otherwise
// premultiplied in linear light.
gfx::Color32 colour_with_alpha(Rgb colour, float alpha);

// What a picture's texels are multiplied by: white at the item's alpha, so the picture keeps its
// colours and fades with the item.
gfx::Color32 picture_tint(float item_alpha);

// The bar behind a highlighted item: warm yellow at 150 of 255 times the item's alpha.
gfx::Color32 highlight_colour(float item_alpha);

// The underline and circle marks: red at the item's alpha.
gfx::Color32 mark_colour(float item_alpha);

}  // namespace tav
