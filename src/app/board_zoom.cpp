/*
 * Computes the centre and zoom of the board view, writing them through references to the caller's
 * fields. Zoom is relative to the board's width: the points per board unit are the view's width
 * divided by the board width, times the zoom.
 */
#include "app/board_zoom.h"

#include <algorithm>
#include <cmath>

#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "model/shot_fit.h"
#include "model/views.h"

namespace tav {

float clamp_view_zoom(float zoom) {
    return std::clamp(zoom, view_zoom_min, view_zoom_max);
}

BoardRect fit_region(const Project& project, const ItemMeasure& measure) {
    if (project.elements.empty()) return frame_box(project.shape, overview_view(project, measure));
    BoardRect region = frame_box(project.shape, element_view(project, 0, measure));
    for (const Element& element : project.elements)
        region = united(region, item_box(element, measure(element)));
    return region;
}

void fit_board_view(const Project& project, const ItemMeasure& measure, gfx::Rect rect,
                    Vec2& view_centre, float& view_zoom, bool& view_fitted) {
    const BoardRect region = fit_region(project, measure);
    const float w = rect.width();
    const float across = w / std::fmax(box_width(region), 1.0f);
    const float down = rect.height() / std::fmax(box_height(region), 1.0f);
    const float r = std::isnan(down) ? across : std::fmin(across, down);
    view_centre = {(region.min_x + region.max_x) / 2.0f, (region.min_y + region.max_y) / 2.0f};
    // Turns points per unit into a zoom: with view and board width both 1000 and r = 2, the zoom
    // is 1.84.
    view_zoom = clamp_view_zoom(board_width(project.shape) * (r * fit_share) / w);
    view_fitted = true;
}

void wheel_zoom(gfx::Rect rect, float board_width, float pinch, float scroll_y, Vec2 pointer,
                Vec2& view_centre, float& view_zoom) {
    const float f = pinch * std::exp(wheel_rate * scroll_y);
    // Written as a negation so that a NaN factor is ignored too.
    if (!(std::fabs(f - 1.0f) > least_zoom_step)) return;
    const float zoom = clamp_view_zoom(view_zoom * f);
    const float s_old = rect.width() / board_width * view_zoom;
    const float s_new = rect.width() / board_width * zoom;
    const Vec2 from_centre =
        pointer - Vec2{(rect.min.x + rect.max.x) / 2.0f, (rect.min.y + rect.max.y) / 2.0f};
    // Keeps centre + from_centre / scale equal before and after. Going from scale 1 to 2 with the
    // pointer 100 right of the middle moves the centre 50 right; at a zoom limit both scales agree
    // and nothing shifts.
    view_centre = view_centre + from_centre / s_old - from_centre / s_new;
    view_zoom = zoom;
}

void apply_zoom_request(float factor, bool refit, float& view_zoom, bool& view_fitted) {
    if (factor != 1.0f) view_zoom = clamp_view_zoom(view_zoom * factor);
    // Only clears the flag; the next board_view call does the fitting and replaces the zoom set
    // above.
    if (refit) view_fitted = false;
}

}  // namespace tav
