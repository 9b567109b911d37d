#pragma once

#include <optional>

#include "gfx/painter.h"
#include "model/project.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"
#include "render/item_box.h"
#include "render/item_colours.h"
#include "render/item_content.h"
#include "render/paint_context.h"

namespace tav::test {

// This thread's fonts: the built-in families.
inline FontContext& content_fonts() {
    static FontContext context = build_font_context({});
    return context;
}

inline PaintContext content_context(DrawingLookup find_drawing = nullptr,
                                    Motion motion = Motion::Calm) {
    return {.boil_frame = std::nullopt,
            .fonts = content_fonts(),
            .left_handed = false,
            .motion = motion,
            .find_drawing = find_drawing};
}

// One moment of an item's content: unscaled, unturned and opaque at (500, 300), one painter unit
// per board unit and one pixel per painter unit, half-way through the pen's entrance, unless a
// test says otherwise.
struct ContentMoment {
    Reveal reveal = Reveal::Draw;
    float progress = 0.5f;
    float content = 0.5f;
    ItemTransform transform{.centre = {500, 300}};
    float pixels_per_unit = 1.0f;
    float since_drawn = 0.0f;
    float pixels_per_point = 1.0f;
};

struct PaintedItem {
    PaintedContent content;
    gfx::Painter painter;
};

// Paints the element's content at that moment into a painter that clips nothing away.
inline PaintedItem paint_content(const Element& element, const ContentMoment& moment,
                                 const PaintContext& context) {
    gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, moment.pixels_per_point);
    const Size size = element_size(context.fonts, element);
    const float s = moment.pixels_per_unit;
    const PaintedContent content = paint_item_content(
        painter, {.context = context,
                  .element = element,
                  .transform = moment.transform,
                  .reveal = moment.reveal,
                  .progress = moment.progress,
                  .content = moment.content,
                  .ink = colour_with_alpha(element.color, moment.transform.alpha),
                  .pixels_per_unit = s,
                  .box = item_box(moment.transform, {size.w * s, size.h * s}),
                  .since_drawn = moment.since_drawn});
    return {content, painter};
}

}  // namespace tav::test
