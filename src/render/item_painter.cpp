#include "render/item_painter.h"

#include <cmath>

#include "base/vec2_ops.h"
#include "model/effects.h"
#include "model/emphasis_reach.h"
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

// How far from its centre anything an item paints can reach: a share of its box's half diagonal
// (drawings overrun their box by up to 5% of its side, their pen and wobble by 5% more; the
// circle mark's loop, bulge included, reaches 1.23 times the half diagonal of the box grown by its
// gap) plus board units for the mark's gap and width, plus painter units for feathers and the
// smallest widths, plus what its content reaches beyond its box while it enters.
constexpr float reach_per_half_diagonal = 1.25f;
constexpr float reach_board_units = 40.0f;
constexpr float reach_painter_units = 4.0f;
// The same overrun of the box, as a factor on each side.
constexpr float content_overrun = 1.2f;

// Whether nothing the item paints can land inside `clip`, turned or not. `overhang`: painter units
// at effect scale 1 that the content reaches beyond the box.
bool out_of_sight(const ItemTransform& transform, Size size, float pixels_per_unit, float overhang,
                  gfx::Rect clip) {
    const float half_diagonal = 0.5f * transform.scale * std::hypot(size.w, size.h);
    const float reach = reach_per_half_diagonal * half_diagonal + transform.scale * overhang +
                        reach_board_units * pixels_per_unit + reach_painter_units;
    const Vec2 c = transform.centre;
    return c.x + reach < clip.min.x || c.x - reach > clip.max.x || c.y + reach < clip.min.y ||
           c.y - reach > clip.max.y;
}

// The exit, then the turn about the item's anchor, over the entrance's or the emphasis's pose.
void finish_pose(ItemPose& pose, const ItemGeometry& item, const Element& element, float e,
                 Motion motion) {
    apply_exit(pose, item, element, e, motion);
    pose.transform.centre =
        pivoted_centre(pose.transform, item.rotation, element.anchor, item.size);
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
    finish_pose(pose, item, element, e, context.motion);

    // An item the view cannot show paints nothing, unless the hand still needs its pen tip.
    if ((!entering || !hand) &&
        out_of_sight(pose.transform, item.size, item.pixels_per_unit,
                     entering ? content_overhang(element, item.pixels_per_unit) : 0.0f,
                     painter.clip())) {
        return std::nullopt;
    }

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
                                     .pixels_per_unit = s,
                                     .box = box,
                                     .since_drawn = t});
    if (!entering && content.shown && effect(element.emphasis).mark) {
        paint_mark(clipped, element.emphasis, box, s, t, transform.alpha, context.boil_frame,
                   element.id);
    }

    if (!entering || !hand) return std::nullopt;
    const std::optional<Vec2> tip = content.tip ? content.tip : pose.tip;
    if (tip && effect(reveal).hand_draws) {
        // The pen comes in from off the view and goes back there.
        const Vec2 off = carry_pen_point(view.rect, context.left_handed);
        return off + (*tip - off) * hand_travel(p);
    }
    return tip;
}

gfx::Rect entered_item_reach(FontContext& fonts, const BoardViewport& view, const Element& element,
                             float e, float t, Motion motion) {
    const ItemGeometry item = item_geometry(fonts, view, element);
    ItemPose pose = resting_pose(item);
    apply_settle_and_emphasis(pose.transform, item, element, effective_reveal(element), t, motion);
    finish_pose(pose, item, element, e, motion);
    const ItemTransform& transform = pose.transform;
    // The content, turned, overrunning its box by a tenth of each side each way.
    const float grown = content_overrun * std::fabs(transform.scale);
    const gfx::Rect content =
        turned_bounds(transform.centre, {item.size.w * grown, item.size.h * grown},
                      transform.rotation, reach_painter_units);
    // The highlight bar and the marks, level around the unturned box.
    const gfx::Rect box = item_box(transform, item.size);
    const float s = item.pixels_per_unit;
    const BoardRect marked =
        emphasised_box(element, {box.min.x / s, box.min.y / s, box.max.x / s, box.max.y / s});
    return {{std::fmin(content.min.x, marked.min_x * s - reach_painter_units),
             std::fmin(content.min.y, marked.min_y * s - reach_painter_units)},
            {std::fmax(content.max.x, marked.max_x * s + reach_painter_units),
             std::fmax(content.max.y, marked.max_y * s + reach_painter_units)}};
}

ItemStillness item_stillness(const Element& element, float p, float e, float t) {
    if (!(p > 0.0f) || e >= 1.0f) return ItemStillness::blank;
    if (p < 1.0f || !(e <= 0.0f)) return ItemStillness::changing;
    const std::optional<float> posed = emphasis_still_after(element, effective_reveal(element));
    const std::optional<float> content = content_still_after(element);
    if (!posed || !content || !(t >= std::fmax(*posed, *content))) return ItemStillness::changing;
    return ItemStillness::resting;
}

}  // namespace tav
