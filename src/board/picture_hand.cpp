#include "board/picture_hand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/vec2_ops.h"
#include "render/arm_reach.h"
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

// `v` made a unit vector; none for a zero vector.
Vec2 direction_of(Vec2 v) {
    const float n = length(v);
    return n > 0.0f ? v / n : Vec2{};
}

// A band's corners (near, far, far, near) moved by `shift`, its far end carried on between the
// ways its two sides run until it lies outside the painter's clip.
void fill_band(gfx::Painter& painter, const std::array<Vec2, 4>& band, Vec2 shift,
               gfx::Color32 colour) {
    std::vector<Vec2> points;
    points.reserve(band.size() + 2);
    for (Vec2 corner : band)
        points.push_back(corner + shift);
    const Vec2 way =
        direction_of(direction_of(band[1] - band[0]) + direction_of(band[2] - band[3]));
    const float reach = std::fmax(reach_past(painter.clip(), points[1], way),
                                  reach_past(painter.clip(), points[2], way));
    if (reach > 0.0f)
        points.insert(points.begin() + 2, {points[1] + way * reach, points[2] + way * reach});
    painter.add_convex_polygon(std::move(points), colour);
}

// An arm leaving the picture across an edge, on the screen: the edge's points, mirrored for a left
// hand and turned with the picture, and the way from each to the arm's far end, which lies outside
// the clip with or without the shadow's shift. `reversed` when the points run clockwise about the
// arm seen along its way (a left hand's bottom edge), so its outlines are wound the other way.
struct ArmBeyond {
    std::vector<Vec2> edge;
    Vec2 way;
    bool reversed = false;
};

// The edge point `along` of the picture in `rect`, as the picture is drawn (mirrored for a left
// hand).
Vec2 arm_edge_point(gfx::Rect rect, ArmSide side, float along, bool left_handed) {
    Vec2 at{along, along};
    switch (side) {
        case ArmSide::bottom:
            at.y = 1.0f;
            break;
        case ArmSide::top:
            at.y = 0.0f;
            break;
        case ArmSide::left:
            at.x = 0.0f;
            break;
        case ArmSide::right:
            at.x = 1.0f;
            break;
    }
    if (left_handed) at.x = 1.0f - at.x;
    return {rect.min.x + at.x * rect.width(), rect.min.y + at.y * rect.height()};
}

std::optional<ArmBeyond> arm_beyond(const ArmExit& arm, gfx::Rect rect, Vec2 pen, float angle,
                                    bool left_handed, gfx::Rect clip, Vec2 shadow_shift) {
    if (arm.edge.size() < 2) return std::nullopt;
    ArmBeyond beyond;
    beyond.edge.reserve(arm.edge.size());
    for (const ArmEdgePoint& point : arm.edge) {
        const Vec2 at = arm_edge_point(rect, arm.side, point.along, left_handed);
        beyond.edge.push_back(pen + turned(at - pen, angle));
    }
    const Vec2 way = direction_of(
        turned({left_handed ? -arm.direction.x : arm.direction.x, arm.direction.y}, angle));
    float reach = 0.0f;
    for (Vec2 end : {beyond.edge.front(), beyond.edge.back()}) {
        reach = std::fmax(reach, reach_past(clip, end, way));
        reach = std::fmax(reach, reach_past(clip, end + shadow_shift, way));
    }
    if (reach <= 0.0f) return std::nullopt;
    beyond.way = way * reach;
    const Vec2 across = beyond.edge.back() - beyond.edge.front();
    beyond.reversed = across.x * way.y - across.y * way.x < 0.0f;
    return beyond;
}

// The arm's shadow beyond the picture: its outline moved by `shift`, wound like the sleeve's.
void fill_arm_shadow(gfx::Painter& painter, const ArmBeyond& arm, Vec2 shift) {
    const Vec2 first = arm.edge.front() + shift;
    const Vec2 last = arm.edge.back() + shift;
    std::vector<Vec2> points{first, first + arm.way, last + arm.way, last};
    if (!arm.reversed) std::ranges::reverse(points);
    painter.add_convex_polygon(std::move(points), picture_shadow);
}

// The arm beyond the picture in the edge's own colours, each carried straight on; it starts a
// painter unit inside the picture, which covers the join. A mesh has no anti-aliased edges, so a
// thin band in each side's colour runs along its sides to smooth them as the picture's are.
void paint_arm(gfx::Painter& painter, const ArmBeyond& arm, std::span<const ArmEdgePoint> edge) {
    constexpr float tuck = 1.0f;
    constexpr float rim = 1.5f;
    const Vec2 back = direction_of(arm.way) * tuck;
    gfx::Mesh mesh;
    mesh.vertices.reserve(2 * edge.size());
    mesh.indices.reserve(6 * (edge.size() - 1));
    for (std::size_t k = 0; k < edge.size(); ++k) {
        mesh.vertices.push_back({arm.edge[k] - back, gfx::white_uv, edge[k].colour});
        mesh.vertices.push_back({arm.edge[k] + arm.way, gfx::white_uv, edge[k].colour});
    }
    for (uint32_t k = 0; k + 1 < edge.size(); ++k) {
        const uint32_t a = 2 * k;
        mesh.indices.insert(mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    painter.add_mesh(std::move(mesh));
    const std::size_t last = edge.size() - 1;
    for (const auto& [side, inward] :
         {std::pair{std::size_t{0}, std::size_t{1}}, std::pair{last, last - 1}}) {
        const Vec2 from = arm.edge[side] - back;
        const Vec2 in = direction_of(arm.edge[inward] - arm.edge[side]) * rim;
        std::vector<Vec2> points{from, from + arm.way, from + arm.way + in, from + in};
        // Wound like the sleeve: the first side's corners run the other way round.
        if ((side == 0) != arm.reversed) std::ranges::reverse(points);
        painter.add_convex_polygon(std::move(points), edge[side].colour);
    }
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

    const Vec2 shift{(left ? -0.05f : 0.05f) * hand.height, 0.08f * hand.height};
    const std::optional<ArmBeyond> arm =
        arm_beyond(hand.arm, rect, pen, angle, left, painter.clip(), shift);

    if (style.hand_shadow) {
        if (shirt) fill_band(painter, sleeve, shift, sleeve_shadow);
        if (arm) fill_arm_shadow(painter, *arm, shift);
        paint_rotated_box(painter, hand.texture, pen + shift, angle, moved(rect, shift), uv,
                          picture_shadow);
    }
    if (arm) paint_arm(painter, *arm, hand.arm.edge);
    if (shirt) {
        fill_band(painter, sleeve, {}, shirt->sleeve);
        fill_quad(painter, cuff_quad(rect, pen, angle, left, *hand.sleeve), {}, shirt->cuff);
    }
    paint_rotated_box(painter, hand.texture, pen, angle, rect, uv, gfx::white);
}

}  // namespace tav
