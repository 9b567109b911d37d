/*
 * Turns one frame of pointer input into changes of the editor state that BoardEdit refers to.
 * start_drag decides once what the press took hold of and stores it as a BoardDrag with the values
 * measured at that moment. update_drag then works out moves, scales, turns and anchors from those
 * stored values and the current pointer, so rounding and snapping don't add up over the frames;
 * panning alone adds up pointer deltas. Picking and hovering share mark_at and hit_item, so the
 * cursor announces what a primary press would grab.
 */
#include "app/board_pointer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/board_geometry.h"
#include "base/vec2_ops.h"
#include "model/enum_words.h"
#include "render/element_size.h"

namespace tav {
namespace {

constexpr float degrees_per_radian = 180.0f / std::numbers::pi_v<float>;
constexpr float right_angle_snap = 3.0f;  // degrees
constexpr float shift_step = 15.0f;       // degrees
constexpr float anchor_snap = 0.08f;
constexpr float anchor_min = -1.0f;
constexpr float anchor_max = 2.0f;

float angle_from(Vec2 centre, Vec2 p) {
    // Screen y grows downwards, so angles grow clockwise: a point to the right of the centre gives
    // 0 and one straight below gives 90.
    return std::atan2(p.y - centre.y, p.x - centre.x) * degrees_per_radian;
}

// The selected item while it exists.
std::optional<std::size_t> existing_selection(const BoardEdit& edit) {
    if (edit.selection && *edit.selection < edit.project.elements.size()) return edit.selection;
    return std::nullopt;
}

// Which of the selected item's marks lies under `q`, in pick order.
enum class Mark { none, anchor, rotate, scale };

// The handle of the item's anchor on the screen.
Vec2 anchor_handle_of(const Element& element, const BoardViewport& view, FontContext& fonts) {
    return anchor_handle(element, element_size(fonts, element), view);
}

Mark mark_at(const BoardEdit& edit, const BoardViewport& view, FontContext& fonts, Vec2 q) {
    const std::optional<std::size_t> i = existing_selection(edit);
    if (!i) return Mark::none;
    // Where pick circles overlap, the earlier test wins. Distances are taken in screen points, so
    // the targets don't shrink as the board is zoomed out.
    if (length(anchor_handle_of(edit.project.elements[*i], view, fonts) - q) < anchor_pick_radius)
        return Mark::anchor;
    const RotatedBounds bounds = *rotated_bounds(edit.project.elements, *i, fonts, view);
    if (length(bounds.rotate_handle - q) < handle_pick_radius) return Mark::rotate;
    if (length(bounds.scale_handle - q) < handle_pick_radius) return Mark::scale;
    return Mark::none;
}

void start_drag(const BoardEdit& edit, const BoardViewport& view, const BoardInput& input,
                FontContext& fonts) {
    // Panning is the fallback: it stays for any button but the primary one and for a press that
    // hits neither a mark nor an item.
    edit.board_drag = PanDrag{};
    if (input.drag_button != PointerButton::primary) return;
    // The pointer may have moved since the press, so the press position decides what was grabbed;
    // the current pointer and then the view's centre only stand in for it.
    const Vec2 m =
        input.press_pos ? *input.press_pos : input.pointer.value_or(rect_centre(view.rect));
    switch (mark_at(edit, view, fonts, m)) {
        case Mark::anchor: {
            // Any mark other than none means that the selection names an existing item, so it can
            // be read directly here and in the two cases below.
            const Element& element = edit.project.elements[*edit.selection];
            const Vec2 anchor = anchor_on_screen(element, element_size(fonts, element), view);
            // `grab` leads from the pressed point to the anchor and is added back on each update,
            // so the anchor doesn't jump under the pointer. `reach` leads from the anchor to its
            // handle and serves the painting.
            edit.board_drag = AnchorDrag{.index = *edit.selection,
                                         .grab = anchor - m,
                                         .reach = anchor_handle_of(element, view, fonts) - anchor};
            return;
        }
        case Mark::rotate: {
            const Element& element = edit.project.elements[*edit.selection];
            edit.board_drag =
                RotateDrag{.index = *edit.selection,
                           .start_rotation = element.rotation,
                           .start_angle = angle_from(board_to_screen(view, element.pos), m)};
            return;
        }
        case Mark::scale: {
            const Element& element = edit.project.elements[*edit.selection];
            // The distance is a later divisor, and its floor of 1 point covers a press right on
            // the item's centre.
            edit.board_drag = ScaleDrag{
                .index = *edit.selection,
                .start_scale = element.scale,
                .start_distance = std::fmax(length(m - board_to_screen(view, element.pos)), 1.0f)};
            return;
        }
        case Mark::none:
            break;
    }
    if (const std::optional<std::size_t> j = hit_item(edit.project.elements, fonts, view, m)) {
        edit.selection = *j;
        // The offset is in board units, from the pressed point to the item's centre, so the item
        // keeps its place relative to the pointer.
        edit.board_drag = MoveDrag{
            .index = *j, .offset = edit.project.elements[*j].pos - screen_to_board(view, m)};
    }
}

// One frame of the drag at pointer `p`; the cursor the gesture shows.
BoardCursor update_drag(const BoardEdit& edit, BoardViewport& view, const BoardInput& input,
                        FontContext& fonts, Vec2 p) {
    std::vector<Element>& elements = edit.project.elements;
    return std::visit(
        [&]<class Drag>(const Drag& drag) -> BoardCursor {
            if constexpr (std::is_same_v<Drag, PanDrag>) {
                // The centre moves against the pointer so that the board follows it: at 2 points
                // per unit, dragging 10 to the right moves the centre 5 units to the left. The
                // viewport gets the same centre, as the rest of the frame uses it.
                edit.view_centre =
                    edit.view_centre - input.pointer_delta / pixels_per_board_unit(view);
                view.centre = edit.view_centre;
                return BoardCursor::grabbing;
            } else {
                // The list may have become shorter since the drag began, so the stored index is
                // checked on each update.
                if (drag.index >= elements.size()) return BoardCursor::unchanged;
                Element& element = elements[drag.index];
                const Vec2 c = board_to_screen(view, element.pos);
                if constexpr (std::is_same_v<Drag, MoveDrag>) {
                    const Vec2 to = screen_to_board(view, p) + drag.offset;
                    element.pos = rounded(to);
                    return BoardCursor::unchanged;
                } else if constexpr (std::is_same_v<Drag, ScaleDrag>) {
                    // The scale follows the ratio of distances from the centre: a press at 50
                    // points dragged out to 100 doubles the starting scale, up to the limit.
                    element.scale =
                        std::clamp(length(p - c) * drag.start_scale / drag.start_distance,
                                   scale_min, scale_max);
                    return BoardCursor::unchanged;
                } else if constexpr (std::is_same_v<Drag, RotateDrag>) {
                    // Wraps the turn into -180 to 180: a start of 170 turned by 20 gives 190,
                    // shifted 370, remainder 10, result -170. fmod keeps the sign of its input,
                    // hence the added 360 for negative values.
                    float v = std::fmod(
                        angle_from(c, p) + drag.start_rotation - drag.start_angle + 180.0f, 360.0f);
                    if (v < 0.0f) v += 360.0f;
                    element.rotation = snap_rotation(v - 180.0f, input.shift);
                    return BoardCursor::grabbing;
                } else {
                    const Size size = element_size(fonts, element);
                    Vec2 local = screen_to_board(view, p + drag.grab) - element.pos;
                    // The anchor is stored relative to the unturned box, so the item's rotation is
                    // taken back first.
                    if (element.rotation != 0.0f)
                        local = turned(local, -element.rotation * radians_per_degree);
                    // Fractions of the box, with 0.5 at the centre: 50 units right of centre on a
                    // width of 200 gives 0.75. The floor of 1 avoids dividing by an empty size.
                    const Vec2 u{local.x / std::fmax(size.w, 1.0f) + 0.5f,
                                 local.y / std::fmax(size.h, 1.0f) + 0.5f};
                    element.anchor = snap_anchor(u, input.shift);
                    return BoardCursor::crosshair;
                }
            }
        },
        *edit.board_drag);
}

BoardCursor hover_cursor(const BoardEdit& edit, const BoardViewport& view, FontContext& fonts,
                         Vec2 q) {
    switch (mark_at(edit, view, fonts, q)) {
        case Mark::anchor:
            return BoardCursor::crosshair;
        case Mark::rotate:
            return BoardCursor::alias;
        case Mark::scale:
            return BoardCursor::resize_nwse;
        case Mark::none:
            break;
    }
    return hit_item(edit.project.elements, fonts, view, q) ? BoardCursor::grab
                                                           : BoardCursor::unchanged;
}

}  // namespace

float snap_rotation(float degrees, bool shift) {
    float v = degrees;
    if (shift) {
        // Halfway between steps decides: 22 becomes 15 and 23 becomes 30.
        v = std::round(v / shift_step) * shift_step;
    } else {
        const float r = std::round(v / 90.0f) * 90.0f;
        // The limit itself is excluded: 88 snaps to 90, but 87 stays.
        if (std::fabs(r - v) < right_angle_snap) v = r;
    }
    return std::round(v);
}

Vec2 snap_anchor(Vec2 anchor, bool shift) {
    // Clamping comes before the search, so the distances are measured from the held point and not
    // from a far pointer.
    Vec2 u{std::clamp(anchor.x, anchor_min, anchor_max),
           std::clamp(anchor.y, anchor_min, anchor_max)};
    const AnchorName* nearest = &ANCHOR_NAMES.front();
    float best = length(u - nearest->point);
    for (const AnchorName& named : ANCHOR_NAMES) {
        const float d = length(u - named.point);
        if (d < best) {
            best = d;
            nearest = &named;
        }
    }
    if (shift || best < anchor_snap) u = nearest->point;
    return {std::round(u.x * 100.0f) / 100.0f, std::round(u.y * 100.0f) / 100.0f};
}

BoardCursor run_board_pointer(const BoardEdit& edit, BoardViewport& view, const BoardInput& input,
                              FontContext& fonts) {
    BoardCursor cursor = BoardCursor::unchanged;
    if (input.drag_started) start_drag(edit, view, input, fonts);
    // The starting frame updates too, so movement already made since the press shows at once.
    if ((input.drag_started || input.dragging) && input.pointer && edit.board_drag)
        cursor = update_drag(edit, view, input, fonts, *input.pointer);
    // Ends the drag only after the update, so the release position still counts, and before the
    // hover test, which then sets the cursor in this same frame.
    if (input.drag_released) edit.board_drag.reset();

    // The result is assigned even when nothing was hit, so a click on the empty board clears the
    // selection.
    if (input.clicked && input.pointer)
        edit.selection = hit_item(edit.project.elements, fonts, view, *input.pointer);
    if (input.double_clicked && input.pointer) {
        const std::optional<std::size_t> j =
            hit_item(edit.project.elements, fonts, view, *input.pointer);
        if (j && std::holds_alternative<Text>(edit.project.elements[*j].kind)) {
            edit.selection = *j;
            edit.open_content_section = true;
        }
    }

    if (input.hovered && input.pointer && !edit.board_drag)
        cursor = hover_cursor(edit, view, fonts, *input.pointer);
    return cursor;
}

}  // namespace tav
