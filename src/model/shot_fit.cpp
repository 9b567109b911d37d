/*
 * Picks the camera views for one shot's items. reframe_shot first tries a single view of the whole
 * content; when that would need too small a zoom, it walks the items in order and gives each its
 * own view. Such a view is placed on the item, nudged along x and y, and then widened or zoomed
 * out if it still shows part of an earlier item. The walk depends on its order: each step reads
 * the view chosen just before it and may take time from the previous item's pause. Cuts are judged
 * on two frames, the view as it starts and the narrower one its drift ends on.
 */
#include "model/shot_fit.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "model/board_width.h"
#include "model/emphasis_reach.h"
#include "model/shapes_p.h"

namespace tav {
namespace {

constexpr float item_margin = 1.2f;
constexpr float zoom_in_most = 1.45f;  // times the old zoom
constexpr float zoom_out_most = 0.8f;  // times the old zoom
constexpr float drift_zoom = 1.06f;    // the view at the end of its drift
constexpr float edge_slack = 0.5f;     // board units
constexpr float core_share = 0.8f;     // of a non-text item's width and height
constexpr float same_zoom_share = 0.2f;
constexpr float zoom_out_step = 0.94f;
constexpr float quickest_move_secs = 0.45f;
constexpr float pause_share = 0.75f;

// Where a view puts the content's centre: board units at zoom 1 from the frame's centre, y down.
constexpr std::array<float, enum_count<Shape>> aim_offsets{
    0.0f, (0.45f - 0.5f) * board_height(Shape::Tall), (0.48f - 0.5f) * board_height(Shape::Square)};

// The target shape's numbers at zoom 1.
struct Frame {
    float width, height;
    float safe_w, safe_h;
    float corner_x, corner_y;  // the safe area's top-left corner from the frame's centre
    float aim;
};

// The safe fractions count from the frame's top-left corner, so taking off 0.5 measures from the
// centre: 0.1 of a frame 1000 wide gives -400. All lengths hold at zoom 1, and users divide them
// by the view's zoom.
Frame frame_of(Shape shape, bool captions) {
    const ShapeFrame& f = shape_frame(shape);
    const SafeFractions s = safe_fractions(shape, captions);
    return {f.width,
            f.height,
            (s.x1 - s.x0) * f.width,
            (s.y1 - s.y0) * f.height,
            (s.x0 - 0.5f) * f.width,
            (s.y0 - 0.5f) * f.height,
            aim_offsets[static_cast<std::size_t>(shape)]};
}

BoardRect view_box(const Frame& f, Camera v) {
    const float hw = f.width / (2.0f * v.zoom);
    const float hh = f.height / (2.0f * v.zoom);
    return {v.center.x - hw, v.center.y - hh, v.center.x + hw, v.center.y + hh};
}

// What the camera shows at the end of its drift: zoomed in about the aim point.
Camera drifted(const Frame& f, Camera v) {
    const float z = drift_zoom * v.zoom;
    // The centre shifts so that the aim point stays over the same board point. With aim -53 at
    // zoom 1 it moves by -53 + 50 = -3, and -3 - 50 is again -53.
    return {{v.center.x, v.center.y + f.aim / v.zoom - f.aim / z}, z};
}

// Tests the view before its drift. The slack is in board units, so it does not shrink or grow with
// the zoom.
bool inside_safe_area(const Frame& f, BoardRect b, Camera v) {
    const float left = v.center.x + f.corner_x / v.zoom;
    const float top = v.center.y + f.corner_y / v.zoom;
    return b.min_x >= left - edge_slack && b.min_y >= top - edge_slack &&
           b.max_x <= left + f.safe_w / v.zoom + edge_slack &&
           b.max_y <= top + f.safe_h / v.zoom + edge_slack;
}

// An earlier item is cut when its core shows partly: in the view, not wholly in the drifted one.
bool cuts(const Frame& f, Camera v, BoardRect core) {
    // The drift zooms in about a point within the frame, so a core outside the starting view stays
    // outside to the end.
    if (!overlaps(core, view_box(f, v))) return false;
    const BoardRect d = view_box(f, drifted(f, v));
    return !(core.min_x >= d.min_x - edge_slack && core.min_y >= d.min_y - edge_slack &&
             core.max_x <= d.max_x + edge_slack && core.max_y <= d.max_y + edge_slack);
}

std::size_t cut_count(const Frame& f, Camera v, std::span<const BoardRect> cores) {
    std::size_t n = 0;
    for (const BoardRect& c : cores)
        n += cuts(f, v, c) ? 1 : 0;
    return n;
}

// Text counts whole, while other items may lose a tenth at each side before they count as cut: a
// box 100 wide has a core 80 wide.
BoardRect core_of(const Element& item, BoardRect box) {
    if (std::holds_alternative<Text>(item.kind)) return box;
    const float cx = (box.min_x + box.max_x) / 2.0f;
    const float cy = (box.min_y + box.max_y) / 2.0f;
    const float hw = box_width(box) * core_share / 2.0f;
    const float hh = box_height(box) * core_share / 2.0f;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// One axis of the nudge.
Camera nudge_along(const Frame& f, Camera v, bool across, BoardRect target,
                   std::span<const BoardRect> cores) {
    const BoardRect d = view_box(f, drifted(f, v));
    const BoardRect whole = view_box(f, v);
    bool any_cut = false;
    float include = 0.0f;
    float exclude = 0.0f;
    // For each cut core, `in` is the shift that brings it into the drifted view and `out` the one
    // that pushes it past the starting view. With views 0 to 100 and 3 to 97, a core from -10 to
    // 20 gives in = -13 and out = 20.
    for (const BoardRect& c : cores) {
        if (!cuts(f, v, c)) continue;
        any_cut = true;
        float in;
        float out;
        if (box_low(c, across) < box_low(d, across)) {
            in = box_low(c, across) - box_low(d, across);
            out = box_high(c, across) - box_low(whole, across);
        } else if (box_high(c, across) > box_high(d, across)) {
            in = box_high(c, across) - box_high(d, across);
            out = box_low(c, across) - box_high(whole, across);
        } else {
            // The core lies within the drifted view on this axis, so only a move along the other
            // one can help it.
            continue;
        }
        // The longest shift of each kind is kept, so that it also serves cores on the same side
        // that need less. Cores cut at opposite edges compete, so a nudged view can still cut and
        // reframe_shot counts again.
        if (std::fabs(in) > std::fabs(include)) include = in;
        if (std::fabs(out) > std::fabs(exclude)) exclude = out;
    }
    if (!any_cut) return v;
    // The shorter move is tried first, and the longer one only if the first takes the target out
    // of the safe area. If both do, the view stays as it was.
    const bool include_first = std::fabs(include) < std::fabs(exclude);
    for (const float shift :
         {include_first ? include : exclude, include_first ? exclude : include}) {
        Camera moved = v;
        (across ? moved.center.x : moved.center.y) += shift;
        if (inside_safe_area(f, target, moved)) return moved;
    }
    return v;
}

}  // namespace

BoardRect item_box(const Element& element, Size size) {
    const float hw = std::fabs(size.w) / 2.0f;
    const float hh = std::fabs(size.h) / 2.0f;
    return {element.pos.x - hw, element.pos.y - hh, element.pos.x + hw, element.pos.y + hh};
}

BoardRect united(BoardRect a, BoardRect b) {
    return {std::fmin(a.min_x, b.min_x), std::fmin(a.min_y, b.min_y), std::fmax(a.max_x, b.max_x),
            std::fmax(a.max_y, b.max_y)};
}

bool overlaps(BoardRect a, BoardRect b) {
    return std::fmax(a.min_x, b.min_x) < std::fmin(a.max_x, b.max_x) &&
           std::fmax(a.min_y, b.min_y) < std::fmin(a.max_y, b.max_y);
}

float fit_zoom(Shape shape, bool captions, float w, float h, float margin) {
    return fitted_zoom(shape_frame(shape), safe_fractions(shape, captions), std::fmax(w, 1.0f),
                       std::fmax(h, 1.0f), margin, 0.0f, std::numeric_limits<float>::infinity());
}

float usable_zoom(float zoom) {
    return std::isfinite(zoom) && zoom >= least_usable_zoom ? zoom : 1.0f;
}

Camera fit_shot_layout(Camera view, bool captions, Shape shape, BoardRect target,
                       std::span<const BoardRect> earlier_cores) {
    if (earlier_cores.empty()) return view;
    const Frame f = frame_of(shape, captions);
    // The second pass starts from the moved view and looks for cuts afresh, so a core that the x
    // move has settled asks for no y move.
    view = nudge_along(f, view, true, target, earlier_cores);
    return nudge_along(f, view, false, target, earlier_cores);
}

void reframe_shot(bool captions, Shape shape, std::span<Element> items, std::size_t first,
                  std::size_t last, std::span<const BoardRect> boxes, BoardRect content,
                  float old_zoom) {
    // Past this check last - first + 1 cannot wrap around, and every index up to `last` is valid
    // in both spans.
    if (first > last || last >= items.size() || last >= boxes.size()) return;
    // The views frame each item with what its emphasis paints around it.
    std::vector<BoardRect> framed;
    framed.reserve(last - first + 1);
    for (std::size_t k = first; k <= last; ++k) {
        framed.push_back(emphasised_box(items[k], boxes[k]));
        content = united(content, framed.back());
    }
    const float z0 = usable_zoom(old_zoom);
    const Frame f = frame_of(shape, captions);
    const auto fit = [&](BoardRect b, float margin) {
        return fit_zoom(shape, captions, box_width(b), box_height(b), margin);
    };
    const auto place = [&](BoardRect b, float zoom) {
        return frame_bounds_for_shape(captions, shape, b, zoom);
    };

    const float fit_content = fit(content, shot_content_margin);
    // With z0 = 1, a fit of 0.85 gives one view at 0.85 and a fit of 2 one view at 1.45, while a
    // fit of 0.7 goes on to separate views.
    if (fit_content >= zoom_out_most * z0) {
        const Camera view = place(content, std::fmin(fit_content, zoom_in_most * z0));
        for (std::size_t k = first; k <= last; ++k)
            items[k].camera = view;
        return;
    }

    std::vector<BoardRect> cores;
    for (std::size_t k = first; k <= last; ++k)
        cores.push_back(core_of(items[k], framed[k - first]));
    // The zoom at which the content's full width still fits. A safe width of 864 and content 800
    // wide give 864 / (800 * 1.08) = 1, so items are not shown closer than that. When this would
    // be below 0.8 times the old zoom, the cap is dropped.
    const float width_cap = f.safe_w / (std::fmax(box_width(content), 1.0f) * shot_content_margin);
    const float cap =
        width_cap >= zoom_out_most * z0 ? width_cap : std::numeric_limits<float>::infinity();

    Camera previous;
    for (std::size_t k = first; k <= last; ++k) {
        const BoardRect box = framed[k - first];
        const std::span<const BoardRect> earlier = std::span(cores).first(k - first);
        // The item's own fit, held down by both caps but never below the zoom that shows the whole
        // content.
        const float q = std::fmax(
            fit_content, std::fmin(std::fmin(fit(box, item_margin), zoom_in_most * z0), cap));
        const auto layout = [&](BoardRect target, float zoom) {
            return fit_shot_layout(place(target, zoom), captions, shape, target, earlier);
        };

        Camera view;
        // A view whose zoom is within a fifth of the wanted one is kept if the item lies in its
        // safe area, so the camera stands still: 1.1 serves for a wanted 1.
        if (k > first && std::fabs(previous.zoom / q - 1.0f) < same_zoom_share &&
            inside_safe_area(f, box, previous)) {
            view = previous;
        } else {
            const Camera start = layout(box, q);
            view = start;
            std::size_t fewest = k == first ? 0 : cut_count(f, start, earlier);
            const auto consider = [&](Camera candidate) {
                const std::size_t n = cut_count(f, candidate, earlier);
                // Only strictly fewer cuts win, so on a tie the candidate tried first stays, and
                // nothing replaces a view without cuts.
                if (n < fewest && inside_safe_area(f, box, candidate)) {
                    view = candidate;
                    fewest = n;
                }
            };
            if (fewest > 0) {
                // Widen the view over the earlier items it cuts.
                Camera gathered = start;
                // Widening can bring the edge onto further cores, so each round gathers again from
                // the last view, at most once per earlier item.
                for (std::size_t round = 0; round < k - first; ++round) {
                    BoardRect u = box;
                    for (const BoardRect& c : earlier) {
                        if (cuts(f, gathered, c)) u = united(u, c);
                    }
                    // Cores that are still cut, if any, lie within the item's own box, so uniting
                    // them would not widen the view. The first round goes on regardless, as
                    // nothing but the start has been tried.
                    if (u == box && !(gathered == start)) break;
                    const float z = std::fmin(fit(u, item_margin), q);
                    if (z < zoom_out_most * z0) break;
                    gathered = layout(u, z);
                    consider(gathered);
                }
                // Steps from closer to wider, so the closest of equally good views wins. With q
                // and z0 both 1 it tries 0.94, 0.884 and 0.831, and stops before 0.781.
                for (float z = q * zoom_out_step; z >= zoom_out_most * z0; z *= zoom_out_step)
                    consider(layout(box, z));
            }
        }

        if (k > first && !(view == previous) && items[k].move_secs < quickest_move_secs) {
            // What the move gains the pause loses, so the item's reveal keeps its time. A move of
            // 0.2 s after a pause of 0.2 s takes min(0.25, 0.15) = 0.15 s, leaving a pause of 0.05
            // s and a move of 0.35 s.
            const float d = std::fmin(quickest_move_secs - items[k].move_secs,
                                      pause_share * items[k - 1].pause_secs);
            items[k - 1].pause_secs -= d;
            items[k].move_secs += d;
        }
        items[k].camera = view;
        previous = view;
    }
}

}  // namespace tav
