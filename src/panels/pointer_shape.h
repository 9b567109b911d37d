#pragma once

#include <cstdint>

namespace tav {

// Pointer shapes the editor asks for. GLFW 3.3 has six standard cursors, so the grab and alias
// shapes show as the hand and the diagonal resizes as the crosshair.
enum class PointerShape : uint8_t {
    arrow,
    text,
    crosshair,
    hand,
    open_hand,
    closed_hand,
    alias,
    resize_horizontal,
    resize_vertical,
    resize_diagonal,
};

}  // namespace tav
