#include "render/item_painter.h"

#include "base/vec2_ops.h"
#include "render/anchor.h"
#include "render/element_size.h"
#include "render/emphasis.h"
#include "render/entrances.h"
#include "render/exits.h"
#include "render/hand_travel.h"
#include "render/item_box.h"
#include "render/item_colours.h"
#include "render/item_content.h"
#include "render/item_pose.h"

namespace tav {
namespace {

ItemGeometry item_geometry(FontContext& fonts, const BoardViewport& view, const Element& element) {
    const float s = pixels_per_board_unit(view);
    const Size board = element_size(fonts, element);
    return {.centre = board_to_screen(view, element.pos),
            .size = {board.w * s, board.h * s},
            .rotation = element.rotation * radians_per_degree,
            .pixels_per_unit = s,
            .view = view.rect};
}

bool is_mark(Emphasis emphasis) {
    return emphasis == Emphasis::Underline || emphasis == Emphasis::Circle;
}

}  // namespace

std::optional<Vec2> paint_element(gfx::Painter& painter, const PaintContext& context,
                                  const BoardViewport& view, const Element& element, float p,
                                  float e, float t, bool hand) {
    // A NaN progress has not started.
    if (!(p > 0.0f) || e >= 1.0f) return std::nullopt;
    const ItemGeometry item = item_geometry(context.fonts, view, element);
    const Reveal reveal = effective_reveal(element);
    const bool entering = p < 1.0f;

    ItemPose pose = resting_pose(item);
    if (entering) {
        pose = entrance_pose(item, element, reveal, p, hand, context.motion, context.left_handed);
    } else {
        apply_settle_and_emphasis(pose.transform, item, element, reveal, t, context.motion);
    }
    apply_exit(pose, item, element, e, context.motion);
    pose.transform.centre =
        pivoted_centre(pose.transform, item.rotation, element.anchor, item.size);

    gfx::Painter clipped = pose.clip ? painter.child(*pose.clip) : painter;
    const ItemTransform& transform = pose.transform;
    const gfx::Rect box = item_box(transform, item.size);
    const float s = item.pixels_per_unit;
    if (!entering && element.emphasis == Emphasis::Highlight) {
        paint_highlight(clipped, box, s, t, transform.alpha);
    }
    const PaintedContent content =
        paint_item_content(clipped, {.context = context,
                                     .element = element,
                                     .transform = transform,
                                     .reveal = reveal,
                                     .progress = p,
                                     .content = pose.content,
                                     .ink = colour_with_alpha(element.color, transform.alpha),
                                     .pixels_per_unit = s});
    if (!entering && content.shown && is_mark(element.emphasis)) {
        paint_mark(clipped, element.emphasis, box, s, t, transform.alpha, context.boil_frame,
                   element.id);
    }

    if (!entering || !hand) return std::nullopt;
    const std::optional<Vec2> tip = content.tip ? content.tip : pose.tip;
    if (tip && (reveal == Reveal::Draw || reveal == Reveal::Stages)) {
        // The pen comes in from off the view and goes back there.
        const Vec2 off = carry_pen_point(view.rect, context.left_handed);
        return off + (*tip - off) * hand_travel(p);
    }
    return tip;
}

}  // namespace tav
