#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/geometry.h"
#include "model/enums.h"
#include "model/measure.h"
#include "model/project.h"
#include "model/shape_word.h"
#include "model/views.h"

namespace tav {

// The per-shape constants: the frame one video frame shows at zoom 1, the safe area inside it
// (fractions of the frame), the upward content shift and how often an item's box fits the safe
// area along its tighter axis.
struct ShapeFrame {
    float width;
    float height;
    float safe_x0, safe_x1;
    float safe_y0, safe_y1, safe_y1_captions;
    float content_shift;  // board units at zoom 1
    float item_fit;
};

const ShapeFrame& shape_frame(Shape shape);

// The safe fractions of a shape's frame, for the captions flag.
struct SafeFractions {
    float x0, x1, y0, y1;
};
SafeFractions safe_fractions(Shape shape, bool captions);

// The zoom at which a `w` by `h` box fits `fit` times into the safe area, held within bounds.
float fitted_zoom(const ShapeFrame& frame, SafeFractions safe, float w, float h, float fit,
                  float lowest, float highest);

inline constexpr float item_zoom_min = 0.25f;
inline constexpr float item_zoom_max = 1.5f;
inline constexpr float overview_zoom_min = 0.08f;
inline constexpr float overview_zoom_max = 1.0f;
inline constexpr float overview_fit = 1.15f;

// The point, in frame units from the frame's centre, that zooms grow around: where item views
// put the content's centre.
Vec2 zoom_pivot(Shape shape);

// The camera zoomed by `factor` keeping the board point shown at the pivot in place.
Camera zoomed(const Camera& c, float factor, Vec2 pivot);

// The safe area that camera `c` shows on the board.
BoardRect safe_area(const Project& project, const Camera& c);

// Frame units that a framed item keeps from every edge of the frame, whatever the safe area.
inline constexpr float frame_edge_margin = 24.0f;

// The safe area that camera `c` shows, held `frame_edge_margin` inside the frame: where the
// drift and the punch-in keep framed items and a view's shift keeps its item (a Wide frame's
// safe area is the whole frame).
BoardRect kept_area(const Project& project, const Camera& c);

// The view at `zoom` whose safe area shows `rect`, moved as little as possible from the view
// centred on it.
Camera frame_bounds_for_shape(bool captions, Shape shape, BoardRect rect, float zoom);

// The same for an item of the project already measured at `size`.
Camera element_view_of_size(const Project& project, const Element& element, Size size);

// The same with the items already measured: `sizes` holds one size per item.
Camera overview_view_of_sizes(const Project& project, std::span<const Size> sizes);

}  // namespace tav
