#pragma once

#include <optional>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "model/measure.h"
#include "model/project.h"

namespace tav {

// The board view's zoom: 1 shows the frame's full width across the view.
inline constexpr float view_zoom_min = 0.04f;
inline constexpr float view_zoom_max = 8.0f;
// The fitted region fills this share of the view along its tighter side.
inline constexpr float fit_share = 0.92f;
// Scroll points to a zoom factor: e^(wheel_rate × points).
inline constexpr float wheel_rate = 0.0018f;
// Factors nearer 1 than this change nothing.
inline constexpr float least_zoom_step = 0.0001f;

float clamp_view_zoom(float zoom);

// What a fitted view shows: every item's turned box and the frame of the first shot, so the view
// fits the items in any video shape; the overview's frame for a project without items.
BoardRect fit_region(const Project& project, const ItemMeasure& measure);

// Fits the view in `rect` to `fit_region` (it fills 92 % of the view along the tighter side) and
// marks it fitted.
void fit_board_view(const Project& project, const ItemMeasure& measure, gfx::Rect rect,
                    Vec2& view_centre, float& view_zoom, bool& view_fitted);

// Zooms by the frame's pinch factor times the scroll's, about `pointer` (window points), so the
// board point under it stays under it; the zoom stays within 0.04..8.
void wheel_zoom(gfx::Rect rect, float board_width, float pinch, float scroll_y, Vec2 pointer,
                Vec2& view_centre, float& view_zoom);

// What the zoom bar asked for: a factor about the view's centre and a refit.
void apply_zoom_request(float factor, bool refit, float& view_zoom, bool& view_fitted);

}  // namespace tav
