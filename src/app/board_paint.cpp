/*
 * Draws one frame of the board view from the project, the selection and the drag in progress,
 * without changing those three. paint_board_view clips a child painter to the view and works from
 * back to front, so each later call covers what earlier ones drew. Positions pass from board units
 * to screen points through the viewport, while radii, line widths and text sizes are fixed in
 * points and look the same at any zoom. The handles are placed by the geometry functions that the
 * pointer code also picks with, so a change there moves both the drawing and the target.
 */
#include "app/board_paint.h"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "app/board_geometry.h"
#include "base/vec2_ops.h"
#include "board/board_background.h"
#include "model/views.h"
#include "render/element_size.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float first_dot_step = 40.0f;  // board units
constexpr float least_dot_gap = 18.0f;   // points
constexpr float dot_radius = 1.2f;
constexpr float badge_radius = 9.0f;
constexpr float badge_offset = 4.0f;
constexpr float badge_text = 11.0f;
constexpr float line_width = 1.5f;
constexpr float shot_outline_width = 1.0f;
constexpr float rotate_disc = 7.0f;
constexpr float rotate_glyph = 10.0f;
// Half the side of the square scale handle, which is thus 11 points across.
constexpr float scale_half = 5.5f;
constexpr float scale_corner = 2.0f;
constexpr float label_text = 12.0f;
constexpr float label_gap = 12.0f;
constexpr float anchor_disc = 6.5f;
constexpr float anchor_cross = 9.0f;
constexpr float anchor_line = 1.2f;
constexpr float anchor_far = 6.0f;  // points between centre and anchor before the arrow shows
// The arrow's distances count from the anchor, away from the item's centre: the shaft starts
// outside the disc's radius of 6.5 and is 16 points long.
constexpr float arrow_start = 9.0f;
constexpr float arrow_tip = 25.0f;
constexpr float arrow_head = 4.0f;
constexpr float arrow_head_angle = 36.0f;  // degrees
constexpr float anchor_knob = 7.0f;        // the anchor handle's radius
constexpr float hint_text = 18.0f;

const gfx::Color32 camera_colour = gfx::premultiplied(70, 130, 220, 210);
const gfx::Color32 badge_colour = gfx::premultiplied(110, 110, 125, 170);

// `text` with the point `at` of its box at `where`: (0, 0) its top-left, (0.5, 0.5) its centre.
void paint_label(GuiContext& gui, gfx::Painter& painter, std::string_view text, float size,
                 gfx::Color32 colour, Vec2 where, Vec2 at) {
    // The layout comes first because the measured size decides the position: a galley of 40 by 12
    // with `at` {0.5, 0.5} starts 20 left of `where` and 6 above it.
    const std::shared_ptr<const gfx::Galley> galley =
        lay_out_line(gui.fonts, text, size, painter.pixels_per_point());
    painter.add_text(galley, {where.x - galley->size.x * at.x, where.y - galley->size.y * at.y},
                     0.0f, colour);
}

// Dashes `dash` long with gaps `gap` along the path, the pattern running on round its corners.
void paint_dashed(gfx::Painter& painter, std::span<const Vec2> points, bool closed, float dash,
                  float gap, gfx::Stroke stroke) {
    const std::size_t n = points.size();
    float phase = 0.0f;  // distance into the current dash-and-gap period
    // A closed path has one more segment, from the last point back to the first, which the modulo
    // reaches. The bound adds to k instead of subtracting from n, so an empty path makes no pass
    // rather than wrapping below zero.
    for (std::size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
        const Vec2 a = points[k];
        const Vec2 b = points[(k + 1) % n];
        const float segment = length(b - a);
        // Repeated points have no direction and would divide by zero below. Skipping them leaves
        // the phase alone, so the pattern goes on unbroken.
        if (!(segment > 0.0f)) continue;
        const Vec2 d = (b - a) / segment;
        float at = 0.0f;
        while (at < segment) {
            const float left_in_period = dash + gap - phase;
            // A step ends with the period or with the segment, whichever comes first. With dash 8,
            // gap 6 and a segment of 20, the first step is 14 and draws 0 to 8, the second is 6
            // and draws 14 to 20; phase 6 then carries over, and the next segment opens with the
            // remaining 2 of that dash.
            const float step = std::fmin(left_in_period, segment - at);
            if (phase < dash) {
                const float on = std::fmin(dash - phase, step);
                painter.add_segment(a + d * at, a + d * (at + on), stroke);
            }
            at += step;
            phase = std::fmod(phase + step, dash + gap);
        }
    }
}

void paint_dots(const Project& project, const BoardViewport& view, gfx::Painter& painter) {
    const float s = pixels_per_board_unit(view);
    const float step = dot_step(s);
    // A step of 0 must not reach the loops, which would never advance.
    if (!(step > 0.0f)) return;
    const gfx::Color32 colour = dot_colour(project.background);
    const Vec2 from = screen_to_board(view, view.rect.min);
    const Vec2 to = screen_to_board(view, view.rect.max);
    // Both loops start at the multiple of the step at or before the view's edge, which ties the
    // dots to the board while it is panned. With step 40 and an edge at -50, the first dot is at
    // -80, and the clip hides what falls outside.
    for (float y = std::floor(from.y / step) * step; y < to.y; y += step) {
        for (float x = std::floor(from.x / step) * step; x < to.x; x += step)
            painter.add_circle(board_to_screen(view, {x, y}), dot_radius, colour);
    }
}

void paint_badges(const Project& project, std::optional<std::size_t> selection,
                  const BoardViewport& view, GuiContext& gui, gfx::Painter& painter) {
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Element& element = project.elements[i];
        const Size size = element_size(gui.fonts, element);
        // The position is the item's centre, so half the size leads to the top-left corner. The
        // rotation is left out: the badge stays at the corner of the unturned box.
        const Vec2 corner = board_to_screen(view, element.pos - Vec2{size.w, size.h} / 2.0f);
        const Vec2 centre = corner - Vec2{badge_offset, badge_offset};
        // An empty selection equals no index, so then every badge takes the plain colour.
        painter.add_circle(centre, badge_radius, selection == i ? board_accent : badge_colour);
        char number[24];
        // The buffer has room for the 20 digits of the largest 64-bit number. No terminator is
        // written, so the text is bounded by the returned end.
        const auto end = fmt::format_to_n(number, sizeof number, "{}", i + 1).out;
        paint_label(gui, painter, std::string_view(number, end), badge_text, gfx::white, centre,
                    {0.5f, 0.5f});
    }
}

// `drag` is the anchor's drag in progress, if any: its handle stays `reach` from the anchor.
void paint_anchor(const Element& element, Size size, const BoardViewport& view,
                  const AnchorDrag* drag, GuiContext& gui, gfx::Painter& painter) {
    const Vec2 c = board_to_screen(view, element.pos);
    const Vec2 a = anchor_on_screen(element, size, view);
    const float distance = length(a - c);
    const gfx::Stroke thin{anchor_line, anchor_colour};
    const gfx::Stroke line{line_width, anchor_colour};
    // Close to the centre the direction would be unsteady, and at distance 0 the division below
    // would fail, so the dashed path and the arrow are dropped together.
    if (distance > anchor_far) {
        const Vec2 path[2] = {c, a};
        paint_dashed(painter, path, false, 4.0f, 3.0f, thin);
        const Vec2 d = (a - c) / distance;
        const Vec2 tip = a + d * arrow_tip;
        painter.add_segment(a + d * arrow_start, tip, line);
        for (const float sign : {1.0f, -1.0f}) {
            // Each stroke of the head runs from the tip back towards the centre, turned 36 degrees
            // to one side.
            const Vec2 back = turned(d * -1.0f, sign * arrow_head_angle * radians_per_degree);
            painter.add_segment(tip, tip + back * arrow_head, line);
        }
    }
    // The handle hangs off the marker on a line, a filled knob in the anchor's colour.
    const Vec2 handle = drag ? a + drag->reach : anchor_handle(element, size, view);
    painter.add_segment(a, handle, thin);
    painter.add_circle(handle, anchor_knob, anchor_colour, {line_width, gfx::white});
    // Drawn after the line to the handle, so the white disc hides the line ends inside it; the
    // cross then goes on top.
    painter.add_circle(a, anchor_disc, gfx::white, line);
    painter.add_segment(a - Vec2{anchor_cross, 0.0f}, a + Vec2{anchor_cross, 0.0f}, thin);
    painter.add_segment(a - Vec2{0.0f, anchor_cross}, a + Vec2{0.0f, anchor_cross}, thin);
    if (drag) {
        paint_label(gui, painter, "anchor", label_text, anchor_colour,
                    a + Vec2{label_gap, -label_gap}, {0.0f, 1.0f});
    }
}

// The screen corners of the frame the video shows for item `index`, from the top-left one round.
std::array<Vec2, 4> shot_corners(const Project& project, std::size_t index,
                                 const BoardViewport& view, GuiContext& gui) {
    const BoardRect frame =
        frame_box(project.shape, element_view(project, index, item_measure(gui.fonts)));
    // Callers rely on this order: corners 0 and 2 are opposite and span a rectangle, all four in
    // turn form a closed path, and corner 0 carries the label.
    return {board_to_screen(view, {frame.min_x, frame.min_y}),
            board_to_screen(view, {frame.max_x, frame.min_y}),
            board_to_screen(view, {frame.max_x, frame.max_y}),
            board_to_screen(view, {frame.min_x, frame.max_y})};
}

// The edges of the video frame of the first shot, for a board with nothing selected (a selected
// item shows its own camera frame).
void paint_shot_outline(const Project& project, const BoardViewport& view, GuiContext& gui,
                        gfx::Painter& painter) {
    // Item 0 has to exist, which the caller ensures by asking for an outline only when the project
    // has elements.
    const std::array<Vec2, 4> corners = shot_corners(project, 0, view, gui);
    painter.add_rect({corners[0], corners[2]}, 0.0f, gfx::transparent,
                     {shot_outline_width, camera_colour});
}

void paint_camera_frame(const Project& project, std::size_t index, const BoardViewport& view,
                        GuiContext& gui, gfx::Painter& painter) {
    const std::array<Vec2, 4> corners = shot_corners(project, index, view, gui);
    paint_dashed(painter, corners, true, 8.0f, 6.0f, {line_width, camera_colour});
    paint_label(gui, painter, "📷 camera view", label_text, camera_colour,
                corners[0] + Vec2{6.0f, 4.0f}, {0.0f, 0.0f});
}

void paint_selection(const Project& project, std::size_t index,
                     const std::optional<BoardDrag>& drag, const BoardViewport& view,
                     GuiContext& gui, gfx::Painter& painter) {
    const Element& element = project.elements[index];
    // The index must name an existing item, because the optional result is read without a test;
    // paint_board_view checks this before calling.
    const RotatedBounds b = *rotated_bounds(project.elements, index, gui.fonts, view);
    const gfx::Stroke accent{line_width, board_accent};
    painter.add_polyline({b.top_left, b.top_right, b.bottom_right, b.bottom_left}, true, accent);
    // The stem goes first so that the white disc covers its end.
    painter.add_segment((b.top_left + b.top_right) / 2.0f, b.rotate_handle, accent);
    painter.add_circle(b.rotate_handle, rotate_disc, gfx::white, accent);
    paint_label(gui, painter, "⟳", rotate_glyph, board_accent, b.rotate_handle, {0.5f, 0.5f});
    const Vec2 h = b.scale_handle;
    painter.add_rect({{h.x - scale_half, h.y - scale_half}, {h.x + scale_half, h.y + scale_half}},
                     scale_corner, gfx::white, accent);
    // While the item is being turned the angle stays visible even at 0, so the label doesn't
    // vanish as the drag passes through upright. At rest it shows only for a turned item.
    if ((drag && std::holds_alternative<RotateDrag>(*drag)) || element.rotation != 0.0f) {
        char degrees[32];
        const auto end = fmt::format_to_n(degrees, sizeof degrees, "{:.0f}°", element.rotation).out;
        paint_label(gui, painter, std::string_view(degrees, end), label_text, board_accent,
                    b.rotate_handle + Vec2{label_gap, 0.0f}, {0.0f, 0.5f});
    }
    // get_if gives null for the other kinds of drag, so only an anchor drag fixes the handle's
    // offset and shows the anchor label.
    paint_anchor(element, element_size(gui.fonts, element), view,
                 drag ? std::get_if<AnchorDrag>(&*drag) : nullptr, gui, painter);
    paint_camera_frame(project, index, view, gui, painter);
}

}  // namespace

float dot_step(float scale) {
    // Without this test a scale of 0 or below would keep the loop doubling without ever reaching
    // the least gap.
    if (!(scale > 0.0f)) return 0.0f;
    float step = first_dot_step;
    // At scale 0.2 the gap is 8 points for 40 units, 16 for 80 and 32 for 160, so the result is
    // 160.
    while (step * scale < least_dot_gap)
        step *= 2.0f;
    return step;
}

gfx::Color32 dot_colour(Rgb background) {
    // 0.3 r + 0.59 g + 0.11 b > 128, in hundredths so that 128 itself compares exactly.
    const int luminance = 30 * background.r + 59 * background.g + 11 * background.b;
    // The weights add up to 100, so a grey of 128 gives exactly 12800 and still gets the light
    // dots, while 129 gives 12900 and gets the dark ones.
    return luminance > 12800 ? dots_on_light : dots_on_dark;
}

void paint_board_view(const Project& project, std::optional<std::size_t> selection,
                      const std::optional<BoardDrag>& drag, const BoardViewport& view,
                      const BoardTextures& textures, GuiContext& gui, KeptBoardItems& kept,
                      gfx::Painter& painter) {
    gfx::Painter clipped = painter.child(view.rect);
    paint_board_background(textures, project.texture, project.background, clipped, view.rect);
    paint_dots(project, view, clipped);
    paint_board_items(project, view, textures, gui, kept, clipped);
    // A selection index past the end of the list counts as nothing selected, which keeps
    // paint_selection within the elements.
    const bool selected = selection && *selection < project.elements.size();
    if (!selected && !project.elements.empty()) paint_shot_outline(project, view, gui, clipped);
    // Badges come after the items so that none is hidden by an overlapping item, and before the
    // selection so that its handles stay on top.
    paint_badges(project, selection, view, gui, clipped);
    if (selected) paint_selection(project, *selection, drag, view, gui, clipped);
    if (project.elements.empty()) {
        paint_label(gui, clipped, empty_board_hint, hint_text, hint_colour, rect_centre(view.rect),
                    {0.5f, 0.5f});
    }
}

}  // namespace tav
