#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "gfx/mesh.h"

namespace tav {

enum class PointerButton : uint8_t { primary, secondary, middle };

// What the window saw of the pointer over the board view this frame, in window points. The panel
// fills it from the GUI toolkit's input; tests fill it by hand.
struct BoardInput {
    gfx::Rect rect{};                 // the view: the whole space its panel offers
    bool hovered = false;             // the pointer is over the view
    std::optional<Vec2> pointer{};    // while pressed or dragged where it is, else while hovered
    std::optional<Vec2> press_pos{};  // where the button of the current interaction went down
    Vec2 pointer_delta{};             // movement since the last frame
    bool drag_started = false;        // a drag on the view began this frame
    bool dragging = false;            // a drag is in progress, its first frame included
    bool drag_released = false;       // the drag's button came up this frame
    PointerButton drag_button = PointerButton::primary;
    bool clicked = false;         // a primary press and release without a drag
    bool double_clicked = false;  // the second click of a primary double-click
    float scroll_y = 0.0f;        // points; positive away from the user zooms in
    float zoom_factor = 1.0f;     // pinch or zoom gesture, 1 for none
    bool shift = false;
};

// The pointer shape the board view asks for; the panel maps it to the window system's cursors.
enum class BoardCursor : uint8_t {
    unchanged,    // as the toolkit sets it
    crosshair,    // over the anchor's handle, and while dragging it
    alias,        // over the rotation handle
    resize_nwse,  // over the scale handle
    grab,         // over an item
    grabbing,     // while turning or panning
};

}  // namespace tav
