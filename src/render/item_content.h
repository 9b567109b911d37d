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
    ItemTransform transform;  // after every effect and the pivot
    Reveal reveal;            // the effective entrance
    float progress;           // reveal progress; 1 and above: complete
    float content;            // how much of the item's own drawing shows, 0..1
    gfx::Color32 ink;         // the item's colour at its alpha
    float pixels_per_unit;    // painter units per board unit
};

// What the content painter gives back.
struct PaintedContent {
    // False when the item has nothing to show, so that no mark goes over it.
    bool shown = true;
    // Where the content painter puts the pen, when it holds it.
    std::optional<Vec2> tip = std::nullopt;
};

// Paints the content of the request's element by its kind. A drawing is drawn stroke by stroke
// from the context's lookup and, while the pen draws it, holds the pen; the other kinds have no
// content painter yet and show nothing.
PaintedContent paint_item_content(gfx::Painter& painter, const ContentRequest& request);

}  // namespace tav
