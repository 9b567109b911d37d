#pragma once

#include "gfx/mesh.h"

namespace tav {

// The zoom bar's area: 160 × 32, ending 10 points inside the board view's bottom-right corner.
inline constexpr float zoom_bar_width = 160.0f;
inline constexpr float zoom_bar_height = 32.0f;
inline constexpr float zoom_bar_inset = 10.0f;

// The bar's row, from its inner margin of 4: " − ", the percent label, " + " and "Fit all", 4
// apart. The label keeps its width, so the buttons stay put while the zoom changes.
inline constexpr float zoom_bar_margin = 4.0f;
inline constexpr float zoom_bar_spacing = 4.0f;
inline constexpr float zoom_step_button_width = 26.0f;
inline constexpr float zoom_label_width = 40.0f;

// What one frame's zoom bar asked for: a zoom factor (1 for none) and a refit.
struct ZoomRequest {
    float factor = 1.0f;
    bool fit = false;
};

// The zoom bar's area for a board view at `board`.
gfx::Rect zoom_bar_area(const gfx::Rect& board);

// Draws the zoom bar in its area of the board view at `board`, inside the current ImGui window:
// " − " (×0.8), the zoom in percent, " + " (×1.25) and "Fit all". The caller applies the request.
ZoomRequest zoom_bar(const gfx::Rect& board, float view_zoom);

}  // namespace tav
