#pragma once

#include <optional>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/item_transform.h"
#include "render/paint_context.h"

namespace tav {

// What the item painter hands the painter of an item's own content.
struct ContentRequest {
    const PaintContext& context;
    const Element& element;
    ItemTransform transform;   // after every effect and the pivot
    Reveal reveal;             // the effective entrance
    float progress;            // reveal progress; 1 and above: complete
    float content;             // how much of the item's own drawing shows, 0..1
    gfx::Color32 ink;          // the item's colour at its alpha
    float pixels_per_unit;     // painter units per board unit
    gfx::Rect box{};           // the item's unturned box, painter units
    float since_drawn = 0.0f;  // seconds since the entrance completed; negative: a still picture
};

// What the content painter gives back.
struct PaintedContent {
    // False when the item has nothing to show, so that no mark goes over it.
    bool shown = true;
    // Where the content painter puts the pen, when it holds it.
    std::optional<Vec2> tip = std::nullopt;
};

// Paints the content of the request's element by its kind. A drawing from the context's lookup
// is drawn stroke by stroke, then its fill regions fade in; a text in the handwriting font is
// written stroke by stroke, any other text typeset in its font; under the pen's own entrance the
// content holds the pen. Pictures, vector pictures and cards show their texture from the
// context's texture source whole, in bands under the pen or in stages, or a placeholder.
PaintedContent paint_item_content(gfx::Painter& painter, const ContentRequest& request);

// Seconds after its entrance from which the item's content paints alike at every later moment:
// 0 for content that does not move once entered, the end of a card's animation (held on its last
// frame); none for a looping vector animation or a card that is not yet drawn.
std::optional<float> content_still_after(const Element& element);

// How far beyond its box an item's content can reach while it enters, painter units at effect
// scale 1 (`pixels_per_unit` painter units per board unit): typeset words and characters rise
// from half their font size below their place.
float content_overhang(const Element& element, float pixels_per_unit);

}  // namespace tav
