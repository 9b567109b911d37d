#pragma once

// A hand painted into a frame of its own and rasterised the way an export paints a frame, and
// what shows of its arm: an arm that leaves the frame covers pixels of the border, and its shadow
// runs out with it; an arm that ends inside leaves the border bare and a block of shadow beyond
// its end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/vec2_ops.h"
#include "board/paint_hand.h"
#include "gfx/painter.h"
#include "raster/painter_raster.h"
#include "raster/texture_store.h"
#include "tests/board/hand_world.h"

namespace tav::test {

struct ArmMarks {
    int border = 0;                   // opaque pixels on the frame's border
    bool shadow_ends_inside = false;  // the shadow shows beyond the arm's end
    int breaks = 0;                   // pixels short of opaque along `along`
};

// The hand with its pen at `tip` in a `width` by `height` frame, at the size the scene gives it.
// `store` keeps the textures the world's painting has made across calls. With `along`, a unit
// vector, the pixels from the pen that way to the frame's edge are checked for an unbroken arm.
inline ArmMarks arm_marks(HandWorld& world, TextureStore& store, uint32_t width, uint32_t height,
                          Vec2 tip, std::optional<Vec2> along = std::nullopt) {
    gfx::Painter painter({{0, 0}, {float(width), float(height)}}, 1.0f);
    const float size = static_cast<float>(std::min(width, height)) / 1080.0f * 1.15f;
    world.paint(painter, tip, size, 0.0f);
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 0);
    rasterise_painter(painter, sheet_fonts().fonts, world.textures, store, frame, width, height);

    // The shadow falls along the arm, a little beside it: a block of shadow shows beyond the end
    // of an arm that stops inside the frame, more than a few pixels further from the pen than any
    // pixel of the arm.
    float arm_reach = 0.0f;
    float shadow_reach = 0.0f;
    ArmMarks marks;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &frame[(std::size_t{y} * width + x) * 4];
            const bool on_border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            if (on_border && p[3] == 255) ++marks.border;
            const float distance = length(Vec2{float(x), float(y)} - tip);
            if (p[3] == 255) arm_reach = std::fmax(arm_reach, distance);
            if (p[3] >= 8 && p[0] <= 2 && p[1] <= 2 && p[2] <= 2)
                shadow_reach = std::fmax(shadow_reach, distance);
        }
    }
    marks.shadow_ends_inside = shadow_reach > arm_reach + 4.0f;
    // From a few pixels past the pen, where the arm is wider than a pixel, to the edge.
    for (float d = 4.0f; along; d += 1.0f) {
        const Vec2 at = tip + *along * d;
        if (at.x < 0 || at.y < 0 || at.x >= float(width) || at.y >= float(height)) break;
        const std::size_t x = static_cast<std::size_t>(at.x);
        const std::size_t y = static_cast<std::size_t>(at.y);
        if (frame[(y * width + x) * 4 + 3] != 255) ++marks.breaks;
    }
    return marks;
}

// The frame shapes the cases run over, a quarter of the export sizes (the hand scales with the
// frame), and a pen near the top: the hard place for an arm to reach the frame's edge from.
struct FrameShape {
    const char* name;
    uint32_t width;
    uint32_t height;
};
inline constexpr FrameShape frame_shapes[] = {
    {"wide", 480, 270}, {"tall", 270, 480}, {"square", 270, 270}};

inline Vec2 pen_near_top(const FrameShape& shape, bool left_handed) {
    const float x = (left_handed ? 0.7f : 0.3f) * static_cast<float>(shape.width);
    return {x, 0.08f * static_cast<float>(shape.height)};
}

}  // namespace tav::test
