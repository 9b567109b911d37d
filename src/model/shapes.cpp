/*
 * Turns a shape into frame and safe-area geometry and works out the cameras that show board
 * content in it. A view is built in two stages: fitted_zoom picks the scale from the measured
 * size, then frame_bounds_for_shape picks the centre at that zoom. Item views and the overview
 * both take this path and differ in the box, fit factor and zoom bounds they supply. Nothing here
 * keeps state, and the camera functions divide by the zoom, so it has to be non-zero. The same
 * code also maps users' words to shapes and back.
 */
#include "model/shapes_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "model/board_width.h"
#include "model/shot_fit.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Rows follow the enum's order because shape_frame indexes by the enum's value; a swapped row
// would give one shape another's frame. Captions raise the bottom safe edge of the tall shape from
// 0.74 to 0.64.
constexpr std::array<ShapeFrame, enum_count<Shape>> shape_frames{{
    {board_width(Shape::Wide), board_height(Shape::Wide), 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.6f},
    {board_width(Shape::Tall), board_height(Shape::Tall), 0.1f, 0.9f, 0.12f, 0.74f, 0.64f, 96.0f,
     1.35f},
    {board_width(Shape::Square), board_height(Shape::Square), 0.05f, 0.95f, 0.05f, 0.95f, 0.8f,
     21.6f, 1.6f},
}};

// Names have to be lower-case, as the lookup lower-cases the user's word first. The array size has
// to match the rows: a larger one would add blank names that match blank input.
constexpr std::array<std::pair<std::string_view, Shape>, 18> shape_words{{
    {"wide", Shape::Wide},
    {"16:9", Shape::Wide},
    {"youtube", Shape::Wide},
    {"landscape", Shape::Wide},
    {"horizontal", Shape::Wide},
    {"tall", Shape::Tall},
    {"9:16", Shape::Tall},
    {"phone", Shape::Tall},
    {"reels", Shape::Tall},
    {"mobile", Shape::Tall},
    {"tiktok", Shape::Tall},
    {"shorts", Shape::Tall},
    {"portrait", Shape::Tall},
    {"vertical", Shape::Tall},
    {"square", Shape::Square},
    {"1:1", Shape::Square},
    {"feed", Shape::Square},
    {"instagram", Shape::Square},
}};

// How far to move a span [lo, hi] of the safe area so that it shows [rect_lo, rect_hi].
float placing_move(float lo, float hi, float rect_lo, float rect_hi) {
    // A rectangle too big for the span is centred on it, so it sticks out equally at both ends.
    // Otherwise at most one end can stick out: for a span 0..100, a rectangle 120..150 gives 50,
    // -20..30 gives -20, and 20..60 gives 0.
    if (rect_hi - rect_lo > hi - lo) return (rect_lo + rect_hi) / 2.0f - (lo + hi) / 2.0f;
    if (lo > rect_lo) return -(lo - rect_lo);
    if (rect_hi > hi) return rect_hi - hi;
    return 0.0f;
}

}  // namespace

float fitted_zoom(const ShapeFrame& frame, SafeFractions safe, float w, float h, float fit,
                  float lowest, float highest) {
    // The tighter axis decides. A safe area of 800 by 600 with a 400 by 100 box and fit 1.6 gives
    // 1.25 across and 3.75 down, so 1.25. Width and height have to be non-zero. If the lower bound
    // takes over, the box may be larger than the safe area.
    const float across = (safe.x1 - safe.x0) * frame.width / (fit * w);
    const float down = (safe.y1 - safe.y0) * frame.height / (fit * h);
    return std::fmin(std::fmax(std::fmin(across, down), lowest), highest);
}

const ShapeFrame& shape_frame(Shape shape) {
    return shape_frames[static_cast<std::size_t>(shape)];
}

SafeFractions safe_fractions(Shape shape, bool captions) {
    const ShapeFrame& f = shape_frame(shape);
    return {f.safe_x0, f.safe_x1, f.safe_y0, captions ? f.safe_y1_captions : f.safe_y1};
}

std::optional<Shape> parse_shape_word(std::string_view word) {
    const std::string key = to_lower(trim(word));
    for (const auto& [name, shape] : shape_words) {
        if (name == key) return shape;
    }
    return std::nullopt;
}

std::expected<Shape, std::string> read_shape_word(std::string_view word) {
    if (const std::optional<Shape> shape = parse_shape_word(word)) return *shape;
    // The message quotes the word as it was typed, before trimming and lower-casing.
    return std::unexpected(fmt::format("Unknown shape '{}'. Use wide, tall or square.", word));
}

std::string_view shape_word(Shape shape) {
    switch (shape) {
        case Shape::Tall:
            return "tall";
        case Shape::Square:
            return "square";
        case Shape::Wide:
            break;
    }
    return "wide";
}

Vec2 zoom_pivot(Shape shape) {
    // Negative because y grows downwards and the content sits above the frame's centre.
    return {0.0f, -shape_frame(shape).content_shift};
}

Camera zoomed(const Camera& c, float factor, Vec2 pivot) {
    // The board point at the pivot is centre + pivot / zoom, and the new centre is solved to keep
    // it fixed. With centre 0, pivot -96 and zoom going from 1 to 2, the centre becomes -96 + 48 =
    // -48, and -48 - 96 / 2 is still -96.
    const float z = c.zoom * factor;
    return {
        {c.center.x + pivot.x / c.zoom - pivot.x / z, c.center.y + pivot.y / c.zoom - pivot.y / z},
        z};
}

BoardRect safe_area(const Project& project, const Camera& c) {
    const ShapeFrame& f = shape_frame(project.shape);
    const SafeFractions safe = safe_fractions(project.shape, project.captions);
    // Fractions count from the frame's top-left corner while the camera holds its centre, hence
    // the 0.5. Dividing by the zoom turns frame units into board units.
    const float left = c.center.x + (safe.x0 - 0.5f) * f.width / c.zoom;
    const float top = c.center.y + (safe.y0 - 0.5f) * f.height / c.zoom;
    return {left, top, left + (safe.x1 - safe.x0) * f.width / c.zoom,
            top + (safe.y1 - safe.y0) * f.height / c.zoom};
}

BoardRect frame_box(Shape shape, const Camera& c) {
    const ShapeFrame& f = shape_frame(shape);
    const float hw = f.width / (2.0f * c.zoom);
    const float hh = f.height / (2.0f * c.zoom);
    return {c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh};
}

BoardRect kept_area(const Project& project, const Camera& c) {
    const BoardRect safe = safe_area(project, c);
    const BoardRect frame = frame_box(project.shape, c);
    // The margin is fixed in frame units, so at zoom 2 the 24 units cover only 12 on the board.
    const float m = frame_edge_margin / c.zoom;
    return {std::fmax(safe.min_x, frame.min_x + m), std::fmax(safe.min_y, frame.min_y + m),
            std::fmin(safe.max_x, frame.max_x - m), std::fmin(safe.max_y, frame.max_y - m)};
}

Camera frame_bounds_for_shape(bool captions, Shape shape, BoardRect rect, float zoom) {
    const ShapeFrame& f = shape_frame(shape);
    const SafeFractions safe = safe_fractions(shape, captions);
    const float cx = (rect.min_x + rect.max_x) / 2.0f;
    const float cy = (rect.min_y + rect.max_y) / 2.0f;
    // Moving the camera down lifts the content on screen. The shift is divided by the zoom so that
    // it looks the same at any scale: 96 frame units are 192 board units at zoom 0.5.
    Vec2 view{cx, cy + f.content_shift / zoom};

    const float left = view.x + (safe.x0 - 0.5f) * f.width / zoom;
    const float right = left + (safe.x1 - safe.x0) * f.width / zoom;
    // The safe area travels with the camera, so the move it needs can be added straight to the
    // view. The two axes are settled independently.
    view.x += placing_move(left, right, rect.min_x, rect.max_x);

    const float top = view.y + (safe.y0 - 0.5f) * f.height / zoom;
    const float bottom = top + (safe.y1 - safe.y0) * f.height / zoom;
    view.y += placing_move(top, bottom, rect.min_y, rect.max_y);
    return {view, zoom};
}

Camera element_view(const Project& project, std::size_t index, const ItemMeasure& measure) {
    const Element& e = project.elements[index];
    // An own camera wins before anything is measured, so no measuring is done for such items.
    if (e.camera) return *e.camera;
    return element_view_of_size(project, e, measure(e));
}

Camera element_view_of_size(const Project& project, const Element& element, Size size) {
    if (element.camera) return *element.camera;
    const ShapeFrame& f = shape_frame(project.shape);
    // Absolute values and the floor of 1 keep negative or zero sizes out of the division. In a
    // frame 1920 wide with a fit of 2.6, a flat item 1000 wide gets 1920 / 2600, about 0.74.
    const float zoom = fitted_zoom(
        f, safe_fractions(project.shape, project.captions), std::fmax(std::fabs(size.w), 1.0f),
        std::fmax(std::fabs(size.h), 1.0f), f.item_fit, item_zoom_min, item_zoom_max);
    return frame_bounds_for_shape(project.captions, project.shape, item_box(element, size), zoom);
}

Camera overview_view(const Project& project, const ItemMeasure& measure) {
    std::vector<Size> sizes;
    sizes.reserve(project.elements.size());
    for (const Element& e : project.elements)
        sizes.push_back(measure(e));
    return overview_view_of_sizes(project, sizes);
}

Camera overview_view_of_sizes(const Project& project, std::span<const Size> sizes) {
    if (project.elements.empty()) return {{0.0f, 0.0f}, 1.0f};
    // If at least one item stays, the ones that leave are ignored; if none stays, all of them
    // count. Either way one box is found for a non-empty project, so bounds is set when it is read
    // below.
    const bool any_stays = std::ranges::any_of(
        project.elements, [](const Element& e) { return e.exit == Exit::Stay; });
    std::optional<BoardRect> bounds;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Element& e = project.elements[i];
        if (any_stays && e.exit != Exit::Stay) continue;
        const BoardRect box = item_box(e, sizes[i]);
        if (!bounds) {
            bounds = box;
        } else {
            bounds->min_x = std::fmin(bounds->min_x, box.min_x);
            bounds->min_y = std::fmin(bounds->min_y, box.min_y);
            bounds->max_x = std::fmax(bounds->max_x, box.max_x);
            bounds->max_y = std::fmax(bounds->max_y, box.max_y);
        }
    }
    const ShapeFrame& f = shape_frame(project.shape);
    const float zoom = fitted_zoom(f, safe_fractions(project.shape, project.captions),
                                   std::fmax(bounds->max_x - bounds->min_x, 1.0f),
                                   std::fmax(bounds->max_y - bounds->min_y, 1.0f), overview_fit,
                                   overview_zoom_min, overview_zoom_max);
    return frame_bounds_for_shape(project.captions, project.shape, *bounds, zoom);
}

}  // namespace tav
