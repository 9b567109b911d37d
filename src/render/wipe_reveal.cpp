#include "render/wipe_reveal.h"

#include <cmath>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "render/rotated_box.h"

namespace tav {
namespace {

// The pen swings up to this share of the edge's length either side of its middle...
constexpr float swing = 0.4f;
// ...this many radians of a sine over the whole wipe (about four times).
constexpr float swing_radians = 26.0f;
// Strips this thin or thinner are not worth painting.
constexpr float min_strip = 0.5f;

}  // namespace

Vec2 wipe_reveal(gfx::Painter& painter, gfx::TextureId texture, gfx::Rect box, float angle,
                 gfx::Color32 tint, WipeEdge edge, float progress) {
    const float s = smooth(progress);
    const float w = box.width();
    const float h = box.height();
    const Vec2 middle{(box.min.x + box.max.x) / 2.0f, (box.min.y + box.max.y) / 2.0f};
    gfx::Rect shown = box;
    gfx::Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    Vec2 pen;
    switch (edge) {
        case WipeEdge::Left:
            shown.max.x = box.min.x + s * w;
            uv.max.x = s;
            pen = {box.min.x + s * w, middle.y};
            break;
        case WipeEdge::Right:
            shown.min.x = box.min.x + (1.0f - s) * w;
            uv.min.x = 1.0f - s;
            pen = {box.max.x - s * w, middle.y};
            break;
        case WipeEdge::Top:
            shown.max.y = box.min.y + s * h;
            uv.max.y = s;
            pen = {middle.x, box.min.y + s * h};
            break;
        case WipeEdge::Bottom:
            shown.min.y = box.min.y + (1.0f - s) * h;
            uv.min.y = 1.0f - s;
            pen = {middle.x, box.max.y - s * h};
            break;
    }
    if (shown.width() > min_strip && shown.height() > min_strip) {
        paint_rotated_box(painter, texture, middle, angle, shown, uv, tint);
    }
    const float zig = swing * std::sin(swing_radians * s);
    if (edge == WipeEdge::Left || edge == WipeEdge::Right) {
        pen.y += zig * h;
    } else {
        pen.x += zig * w;
    }
    if (angle != 0.0f) pen = middle + turned(pen - middle, angle);
    return pen;
}

}  // namespace tav
