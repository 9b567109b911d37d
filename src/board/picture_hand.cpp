#include "board/picture_hand.h"

#include <algorithm>
#include <vector>

#include "base/vec2_ops.h"
#include "render/rotated_box.h"

namespace tav {
namespace {

constexpr float cuff_darkening = 0.18f;
constexpr gfx::Color32 sleeve_shadow{0, 0, 0, 40};
constexpr gfx::Color32 picture_shadow{0, 0, 0, 55};

// The corners of a band that starts at the wrist, runs `length` picture widths outward and `drop`
// painter units down, its far end `widening` and its near end `near_margin` taller than the wrist
// on each side.
std::array<Vec2, 4> wrist_band(gfx::Rect rect, Vec2 pivot, float angle, bool left_handed,
                               SleeveAttachment wrist, float length, float drop, float widening,
                               float near_margin) {
    const float w = rect.width();
    const float h = rect.height();
    const float side = left_handed ? -1.0f : 1.0f;
    const float a = left_handed ? 1.0f - wrist.wrist_x : wrist.wrist_x;
    const float m = rect.min.x + a * w - 0.05f * side * w;
    const float o = m + length * side * w;
    const float top = rect.min.y + wrist.wrist_top * h;
    const float bottom = rect.min.y + wrist.wrist_bottom * h;
    std::array<Vec2, 4> corners{{{m, top - near_margin},
                                 {o, top + drop - widening},
                                 {o, bottom + drop + widening},
                                 {m, bottom + near_margin}}};
    if (angle != 0.0f) {
        for (Vec2& corner : corners)
            corner = pivot + turned(corner - pivot, angle);
    }
    if (left_handed) std::ranges::reverse(corners);
    return corners;
}

void fill_quad(gfx::Painter& painter, const std::array<Vec2, 4>& corners, Vec2 shift,
               gfx::Color32 colour) {
    std::vector<Vec2> points;
    points.reserve(corners.size());
    for (Vec2 corner : corners)
        points.push_back(corner + shift);
    painter.add_convex_polygon(std::move(points), colour);
}

gfx::Rect moved(gfx::Rect rect, Vec2 shift) {
    return {rect.min + shift, rect.max + shift};
}

}  // namespace

float picture_hand_sway(float t) {
    return 0.8f * drawn_hand_sway(t);
}

gfx::Rect picture_hand_rect(const PictureHand& hand, Vec2 pen, bool left_handed) {
    const float w = hand.aspect * hand.height;
    const float tip_x = left_handed ? 1.0f - hand.tip.x : hand.tip.x;
    const Vec2 min{pen.x - tip_x * w, pen.y - hand.tip.y * hand.height};
    return {min, {min.x + w, min.y + hand.height}};
}

std::array<Vec2, 4> sleeve_quad(gfx::Rect rect, Vec2 pivot, float angle, bool left_handed,
                                SleeveAttachment wrist) {
    const float wrist_height = (wrist.wrist_bottom - wrist.wrist_top) * rect.height();
    return wrist_band(rect, pivot, angle, left_handed, wrist, 4.0f, 1.68f * rect.width(),
                      wrist_height / 4.0f, 0.0f);
}

std::array<Vec2, 4> cuff_quad(gfx::Rect rect, Vec2 pivot, float angle, bool left_handed,
                              SleeveAttachment wrist) {
    // The sleeve's slope: 1.68 widths down over 4 across, 0.42 of the cuff's length.
    return wrist_band(rect, pivot, angle, left_handed, wrist, 0.14f, 0.0588f * rect.width(), 1.0f,
                      1.0f);
}

void paint_picture_hand(gfx::Painter& painter, const PictureHand& hand, Vec2 pen,
                        const HandStyle& style) {
    const bool left = style.left_handed;
    const gfx::Rect rect = picture_hand_rect(hand, pen, left);
    const gfx::Rect uv = left ? gfx::Rect{{1, 0}, {0, 1}} : gfx::Rect{{0, 0}, {1, 1}};
    const float angle = picture_hand_sway(style.t);
    const auto shirt = hand.sleeve ? sleeve_colours(style.sleeve, cuff_darkening) : std::nullopt;
    std::array<Vec2, 4> sleeve{};
    if (shirt) sleeve = sleeve_quad(rect, pen, angle, left, *hand.sleeve);

    if (style.hand_shadow) {
        const Vec2 shift{(left ? -0.05f : 0.05f) * hand.height, 0.08f * hand.height};
        if (shirt) fill_quad(painter, sleeve, shift, sleeve_shadow);
        paint_rotated_box(painter, hand.texture, pen + shift, angle, moved(rect, shift), uv,
                          picture_shadow);
    }
    if (shirt) {
        fill_quad(painter, sleeve, {}, shirt->sleeve);
        fill_quad(painter, cuff_quad(rect, pen, angle, left, *hand.sleeve), {}, shirt->cuff);
    }
    paint_rotated_box(painter, hand.texture, pen, angle, rect, uv, gfx::white);
}

}  // namespace tav
