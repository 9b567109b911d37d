/*
 * Lays a project's board out again for another video shape, working on a copy that it returns. The
 * order is fixed: card widths are fitted, items measured, long texts re-wrapped if the target is
 * narrower, then shots are walked in play order, some restacked before reframe_shot gets their
 * content box. Items, sizes and boxes are parallel lists sharing one index, so a step that changes
 * an item has to refresh its size and box before later steps read them. Timing and shot grouping
 * come from the original project, so edits to the copy do not disturb them.
 */
#include "model/reframe.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "model/arrow_turn.h"
#include "model/setting_limits.h"
#include "model/shapes_p.h"
#include "model/shot_fit.h"
#include "model/text_wrap.h"
#include "model/timing.h"

namespace tav {
namespace {

// The target counts as narrower only below nine tenths of the source's width-to-height ratio: 16:9
// to 1:1 gives 1 < 1.6 and passes, while 9:16 to 1:1 gives 1 < 0.51 and does not.
constexpr float narrower_ratio = 0.9f;
constexpr float straight_degrees = 1.0f;
constexpr float reading_size = 46.0f;  // text size × zoom that reads well
constexpr float reading_zoom_max = 1.45f;
constexpr float line_margin = 1.2f;
constexpr float below_slack = 1.0f;
constexpr float left_edge_near = 6.0f;
constexpr float restack_zoom_share = 0.8f;
constexpr float band_share = 0.2f;
constexpr float block_gap = 70.0f;
constexpr float restack_gain = 1.1f;
constexpr float end_zoom_min = 0.3f;

// The item's measured size; a size that is not a finite number counts as 0.
Size measured(const Element& item, const ItemMeasure& measure) {
    Size size = measure(item);
    // The sign of a finite size is kept, so code that compares extents takes the absolute value
    // first.
    if (!std::isfinite(size.w)) size.w = 0.0f;
    if (!std::isfinite(size.h)) size.h = 0.0f;
    return size;
}

std::vector<BoardRect> boxes_of(const std::vector<Element>& items, const std::vector<Size>& sizes) {
    std::vector<BoardRect> boxes;
    boxes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        boxes.push_back(item_box(items[i], sizes[i]));
    return boxes;
}

BoardRect moved_by(BoardRect b, float dx, float dy) {
    return {b.min_x + dx, b.min_y + dy, b.max_x + dx, b.max_y + dy};
}

// Re-wraps each long straight text to the target's safe width at the zoom it is read at, moving
// the items below it down by its growth; a re-wrap that would make two boxes overlap is dropped.
void rewrap_pass(std::vector<Element>& items, std::vector<Size>& sizes, float safe_width,
                 const ItemMeasure& measure) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Text* text = std::get_if<Text>(&items[i].kind);
        // Written as a negated comparison so that a NaN rotation is skipped as well.
        if (!text || !(std::fabs(items[i].rotation) <= straight_degrees)) continue;
        float z = items[i].camera ? items[i].camera->zoom : 1.0f;
        // The zoom is raised until the text would read well, then capped. Text of size 40 at scale
        // 1 with a camera zoom of 0.5 gets 46 / 40 = 1.15; with a safe width of 828 the limit is
        // then 828 / (1.15 × 1.2) = 600 board units.
        z = std::fmax(z, reading_size / std::fmax(text->size * items[i].scale, 1.0f));
        z = std::fmin(z, reading_zoom_max);
        const float limit = safe_width / (z * line_margin);
        if (limit >= std::fabs(sizes[i].w)) continue;
        std::optional<Element> wrapped = rewrap_text_item(items[i], limit, measure);
        if (!wrapped) continue;

        // Rebuilt for each candidate, because an accepted re-wrap shifts other items and earlier
        // boxes would be stale.
        const std::vector<BoardRect> boxes = boxes_of(items, sizes);
        const BoardRect old = boxes[i];
        const Size size = measured(*wrapped, measure);
        const float growth = std::fabs(size.h) - std::fabs(sizes[i].h);
        std::vector<bool> moves(items.size());
        std::vector<BoardRect> trial = boxes;
        for (std::size_t j = 0; j < items.size(); ++j) {
            // An item moves along if it starts at or below the text's old bottom edge, give or
            // take below_slack, and shares some horizontal extent with it. Items beside the text
            // or above it stay where they are.
            moves[j] = j == i || (boxes[j].min_y >= old.max_y - below_slack &&
                                  boxes[j].max_x > old.min_x && boxes[j].min_x < old.max_x);
            if (moves[j]) trial[j] = moved_by(boxes[j], 0.0f, growth);
        }
        // The trial box keeps the old width although the text gets narrower, so the check holds
        // whether the text ends up centred or left-aligned. Only its bottom edge moves.
        trial[i] = {old.min_x, old.min_y, std::fmax(old.max_x, old.min_x + 1.0f),
                    old.max_y + growth};
        bool conflict = false;
        for (std::size_t m = 0; m < items.size() && !conflict; ++m) {
            if (!moves[m]) continue;
            for (std::size_t s = 0; s < items.size() && !conflict; ++s) {
                // Only new overlaps count: a pair that already overlapped does not block the
                // re-wrap. Two moving items are not compared, since they shift by the same growth
                // and keep their distance.
                conflict =
                    !moves[s] && !overlaps(boxes[m], boxes[s]) && overlaps(trial[m], trial[s]);
            }
        }
        if (conflict) continue;

        bool left_aligned = false;
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (moves[j] && j != i) items[j].pos.y += growth;
            // Another item sharing the left edge, within left_edge_near, is taken as a sign of a
            // common left margin that the narrower text should keep.
            if (j != i && std::fabs(boxes[j].min_x - old.min_x) < left_edge_near) {
                left_aligned = true;
            }
        }
        Vec2 pos = items[i].pos;
        // Positions are centres, so half the growth keeps the top edge in place: a height going
        // from 50 to 100 lowers the centre by 25. Likewise, a width going from 1000 to 600 moves
        // the centre 200 left to hold the left edge.
        pos.y += growth / 2.0f;
        if (left_aligned) pos.x -= (std::fabs(sizes[i].w) - std::fabs(size.w)) / 2.0f;
        items[i] = std::move(*wrapped);
        items[i].pos = pos;
        sizes[i] = size;
    }
}

// The part of the box inside the view when that part has an area, else the whole box.
BoardRect visible_part(BoardRect box, BoardRect view) {
    // Without an overlap the cut comes out with a negative or zero extent, which the next line
    // detects.
    const BoardRect cut{std::fmax(box.min_x, view.min_x), std::fmax(box.min_y, view.min_y),
                        std::fmin(box.max_x, view.max_x), std::fmin(box.max_y, view.max_y)};
    return box_width(cut) > 0.0f && box_height(cut) > 0.0f ? cut : box;
}

// Indices of `members` (in play order) grouped into bands along one axis: ordered by their low
// edge plus a fifth of their extent, each joins the last band while the band reaches past that
// point. Bands keep the order they were opened in; each band's items are in play order.
std::vector<std::vector<std::size_t>> bands(std::vector<std::size_t> members,
                                            std::span<const BoardRect> boxes, bool across) {
    // Trimming a fifth off both ends lets slightly overlapping neighbours stay apart. Spans 0..100
    // and 70..170 give a reach of 80 and a start of 90, so two bands; 0..100 and 50..150 give 80
    // against 70, so one.
    const auto start = [&](std::size_t i) {
        const float lo = box_low(boxes[i], across);
        return lo + band_share * (box_high(boxes[i], across) - lo);
    };
    const auto reach = [&](std::size_t i) {
        const float hi = box_high(boxes[i], across);
        return hi - band_share * (hi - box_low(boxes[i], across));
    };
    std::ranges::stable_sort(members, [&](std::size_t a, std::size_t b) {
        // strong_order ranks every float value, NaN included, so the sort has a consistent order
        // to work with.
        return std::strong_order(start(a), start(b)) < 0;
    });
    std::vector<std::vector<std::size_t>> groups;
    float limit = 0.0f;
    for (const std::size_t i : members) {
        if (!groups.empty() && limit > start(i)) {
            groups.back().push_back(i);
            // The maximum matters when a short item follows a long one in the same band; taking
            // the newest reach alone would close the band too early.
            limit = std::fmax(limit, reach(i));
        } else {
            groups.push_back({i});
            limit = reach(i);
        }
    }
    for (auto& group : groups)
        std::ranges::sort(group);
    return groups;
}

// The box of an item given a quarter turn about its position.
BoardRect quarter_turned(const Element& item, BoardRect box) {
    // Half width and half height swap: a 200 by 40 box becomes 40 wide and 200 high around the
    // same centre.
    const float hw = box_height(box) / 2.0f;
    const float hh = box_width(box) / 2.0f;
    return {item.pos.x - hw, item.pos.y - hh, item.pos.x + hw, item.pos.y + hh};
}

// The shot's items with their columns (and a title row of texts above them) stacked into one
// column, or none when there are fewer than two columns, the stack meets an obstacle or fits the
// target little better than the content box.
std::optional<std::vector<Element>> column_stack(std::span<const Element> shot,
                                                 std::span<const BoardRect> boxes,
                                                 BoardRect content,
                                                 std::span<const BoardRect> obstacles, Shape target,
                                                 bool captions) {
    std::vector<std::size_t> members(shot.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i] = i;
    const auto rows = bands(members, boxes, false);
    std::vector<std::vector<std::size_t>> blocks;
    // The top row is a title only if something lies below it and it holds nothing but texts. It is
    // taken out before columns are sought, because a wide title would bridge them into a single
    // band.
    if (rows.size() >= 2 && std::ranges::all_of(rows.front(), [&](std::size_t i) {
            return std::holds_alternative<Text>(shot[i].kind);
        })) {
        blocks.push_back(rows.front());
        std::erase_if(members, [&](std::size_t i) {
            return std::ranges::find(rows.front(), i) != rows.front().end();
        });
    }
    const auto columns = bands(members, boxes, true);
    if (columns.size() < 2) return std::nullopt;
    blocks.insert(blocks.end(), columns.begin(), columns.end());

    BoardRect whole = boxes.front();
    for (const BoardRect& b : boxes)
        whole = united(whole, b);
    // The centre of the old layout is remembered so that the finished stack can be put back around
    // it.
    const float cx = (whole.min_x + whole.max_x) / 2.0f;
    const float cy = (whole.min_y + whole.max_y) / 2.0f;

    std::vector<Element> moved(shot.begin(), shot.end());
    std::vector<BoardRect> moved_boxes(boxes.begin(), boxes.end());
    float cursor = 0.0f;
    for (const auto& block : blocks) {
        BoardRect b = boxes[block.front()];
        for (const std::size_t i : block)
            b = united(b, boxes[i]);
        // A block moves as a unit: its items share one offset, which keeps their arrangement
        // inside the block.
        const float dx = cx - (b.min_x + b.max_x) / 2.0f;
        const float dy = cursor - b.min_y;
        for (const std::size_t i : block) {
            moved[i].pos.x += dx;
            moved[i].pos.y += dy;
            moved_boxes[i] = moved_by(moved_boxes[i], dx, dy);
        }
        // An arrow between stacked blocks points down instead of across.
        if (block.size() == 1 && turn_arrow_down(moved[block.front()])) {
            moved_boxes[block.front()] =
                quarter_turned(moved[block.front()], moved_boxes[block.front()]);
        }
        cursor = cursor + box_height(b) + block_gap;
    }
    BoardRect stack = moved_boxes.front();
    for (const BoardRect& b : moved_boxes)
        stack = united(stack, b);
    // The stack was built downwards from y = 0, so this shift brings its middle back to the old
    // centre. Obstacles can only be tested afterwards, when the positions are final.
    const float lift = cy - (stack.min_y + stack.max_y) / 2.0f;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        moved[i].pos.y += lift;
        moved_boxes[i] = moved_by(moved_boxes[i], 0.0f, lift);
        for (const BoardRect& obstacle : obstacles) {
            if (overlaps(moved_boxes[i], obstacle)) return std::nullopt;
        }
    }

    // The stack's height counts for less than its width.
    const float squeeze = target == Shape::Square ? 1.2f : 2.5f;
    // Both the stack and the old content are judged with the same squeeze, so the comparison stays
    // even. For a tall target, a stack 400 wide and 1000 high is rated as 400 by 400.
    const auto stacked_fit = [&](BoardRect b) {
        return fit_zoom(target, captions, box_width(b), box_height(b) / squeeze,
                        shot_content_margin);
    };
    // The stack has to beat the old content by more than a tenth; the negated form also turns down
    // a NaN result.
    if (!(stacked_fit(stack) > restack_gain * stacked_fit(content))) return std::nullopt;
    return moved;
}

}  // namespace

void fit_cards_to_shape(Project& project, Shape target) {
    if (project.shape == target) return;
    const SafeFractions safe = safe_fractions(target, project.captions);
    const float safe_width = (safe.x1 - safe.x0) * shape_frame(target).width;
    for (Element& item : project.elements) {
        Web* web = std::get_if<Web>(&item.kind);
        // A scale that is zero, negative or NaN is skipped before it can be used as a divisor
        // below.
        if (!web || !(item.scale > 0.0f) || !(web->w * item.scale > safe_width)) continue;
        // Whole units, as cards are laid out; no narrower than the least width a card is laid out
        // at, unless it already was.
        const float fitting = std::round(safe_width / item.scale);
        // With a safe width of 864 and a scale of 6, fitting is 144. A card 500 wide then gets
        // 200, the least width, while one already at 180 keeps 180.
        web->w = std::fmax(fitting, std::fmin(card_width_range.least, web->w));
    }
}

Project reframe_project(const Project& project, Shape target, const ItemMeasure& measure) {
    Project copy = project;
    // Has to run before the copy takes the target shape, because fit_cards_to_shape returns at
    // once when the shapes match.
    fit_cards_to_shape(copy, target);
    copy.shape = target;
    if (project.shape == target) return copy;

    const ShapeFrame& from = shape_frame(project.shape);
    const ShapeFrame& to = shape_frame(target);
    const bool narrower = to.width / to.height < narrower_ratio * from.width / from.height;
    std::vector<Element>& items = copy.elements;
    const std::size_t n = items.size();
    std::vector<Size> sizes;
    sizes.reserve(n);
    for (const Element& e : items)
        sizes.push_back(measured(e, measure));
    if (narrower) {
        const SafeFractions safe = safe_fractions(target, copy.captions);
        rewrap_pass(items, sizes, (safe.x1 - safe.x0) * to.width, measure);
    }
    // Built after the re-wrap, which changes both positions and sizes.
    std::vector<BoardRect> boxes = boxes_of(items, sizes);

    // When each item is on the board: from its arrival until its exit is over.
    std::vector<StepTimes> steps;
    steps.reserve(n);
    float step_start = 0.0f;
    for (const Element& e : project.elements) {
        // Steps are chained: each one starts where the one before it ended.
        steps.push_back(step_times_from(step_start, e));
        step_start = steps.back().step_end;
    }
    const auto departure = [&](std::size_t j) {
        // An item that stays has no departure, so the largest float makes it outlast every shot.
        return project.elements[j].exit == Exit::Stay ? std::numeric_limits<float>::max()
                                                      : steps[j].step_end + exit_secs;
    };

    for (std::size_t f = 0; f < n;) {
        if (!project.elements[f].camera) {
            ++f;
            continue;
        }
        const Camera camera = *project.elements[f].camera;
        std::size_t l = f;
        // A shot is the longest run of neighbours with exactly equal cameras. An item without its
        // own camera ends the run, since an empty optional never equals a camera.
        while (l + 1 < n && project.elements[l + 1].camera == camera)
            ++l;
        const float shot_start = steps[f].step_start;
        const float shot_end = steps[l].step_end;
        const auto during_shot = [&](std::size_t j) {
            // Both comparisons are strict, so an item that is gone at the very moment the shot
            // starts is not counted.
            return shot_end > steps[j].draw_start && departure(j) > shot_start;
        };

        const float zoom = usable_zoom(camera.zoom);
        // Half of what the old frame showed on the board: a frame 1920 wide at zoom 2 covers 960
        // units, so hw is 480.
        const float hw = from.width / (2.0f * zoom);
        const float hh = from.height / (2.0f * zoom);
        const BoardRect old_view{camera.center.x - hw, camera.center.y - hh, camera.center.x + hw,
                                 camera.center.y + hh};
        bool extras = false;
        BoardRect content = visible_part(boxes[f], old_view);
        for (std::size_t j = 0; j < n; ++j) {
            const float x = (boxes[j].min_x + boxes[j].max_x) / 2.0f;
            const float y = (boxes[j].min_y + boxes[j].max_y) / 2.0f;
            // Items of other shots count as extras when their centre lies in the old view while
            // this shot runs. They widen the content to be framed and rule out a restack, which
            // would move only the shot's own items.
            const bool extra = (j < f || j > l) && x >= old_view.min_x && x <= old_view.max_x &&
                               y >= old_view.min_y && y <= old_view.max_y && during_shot(j);
            if ((j >= f && j <= l) || extra)
                content = united(content, visible_part(boxes[j], old_view));
            extras = extras || extra;
        }

        // A restack is tried only if the plain fit would shrink the shot below four fifths of its
        // old zoom: from zoom 1, a fit of 0.7 qualifies and 0.85 does not.
        if (narrower && !extras &&
            restack_zoom_share * zoom > fit_zoom(target, copy.captions, box_width(content),
                                                 box_height(content), shot_content_margin)) {
            std::vector<BoardRect> obstacles;
            for (std::size_t j = 0; j < n; ++j) {
                // Whole boxes are collected here, wherever they lie on the board, because the
                // stack may reach past the old view.
                if ((j < f || j > l) && during_shot(j)) obstacles.push_back(boxes[j]);
            }
            const std::span<Element> shot = std::span(items).subspan(f, l - f + 1);
            if (auto stacked = column_stack(shot, std::span(boxes).subspan(f, l - f + 1), content,
                                            obstacles, target, copy.captions)) {
                std::ranges::move(*stacked, shot.begin());
                for (std::size_t k = f; k <= l; ++k) {
                    // Turned arrows and new positions make the old sizes and boxes stale, and
                    // later shots read them too. The content restarts from full boxes, since
                    // clipping to the old view no longer fits the new layout.
                    sizes[k] = measured(items[k], measure);
                    boxes[k] = item_box(items[k], sizes[k]);
                    content = k == f ? boxes[k] : united(content, boxes[k]);
                }
            }
        }

        reframe_shot(copy.captions, target, items, f, l, boxes, content, zoom);
        f = l + 1;
    }

    // The overview is computed for the target shape, which the copy already has. Its own lower
    // bound is 0.08, so it can fall under 0.3; the closing zoom is then dropped and its seconds go
    // to the final hold.
    if (copy.zoom_out_at_end && overview_view_of_sizes(copy, sizes).zoom < end_zoom_min) {
        copy.zoom_out_at_end = false;
        copy.end_hold_secs += closing_zoom_secs;
    }
    return copy;
}

}  // namespace tav
