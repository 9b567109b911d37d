#include "render/picture_arm.h"

#include <algorithm>
#include <cstddef>

#include "base/vec2_ops.h"

namespace tav {
namespace {

// A pixel counts as the hand's from this alpha: its anti-aliased fringe included, a faint
// shadow or glow left out.
constexpr uint8_t opaque_alpha = 128;
// Enough points to follow a photo's shading across the arm.
constexpr std::size_t max_points = 17;

struct Run {
    uint32_t first = 0;
    uint32_t count = 0;
};

// The picture's pixels along one edge, from the left or the top.
struct EdgeWalk {
    const gfx::RgbaImage& picture;
    ArmSide side;

    uint32_t size() const {
        return side == ArmSide::bottom || side == ArmSide::top ? picture.width : picture.height;
    }
    const uint8_t* pixel(uint32_t k) const {
        uint32_t x = k;
        uint32_t y = k;
        switch (side) {
            case ArmSide::bottom:
                y = picture.height - 1;
                break;
            case ArmSide::top:
                y = 0;
                break;
            case ArmSide::left:
                x = 0;
                break;
            case ArmSide::right:
                x = picture.width - 1;
                break;
        }
        return &picture.bytes[(std::size_t{y} * picture.width + x) * 4];
    }
};

Run longest_run(const EdgeWalk& walk) {
    Run best;
    Run current;
    for (uint32_t k = 0; k < walk.size(); ++k) {
        if (walk.pixel(k)[3] < opaque_alpha) {
            current = {};
            continue;
        }
        if (current.count == 0) current.first = k;
        if (++current.count > best.count) best = current;
    }
    return best;
}

// The run as points from its first pixel's outer side to its last one's, each in the colour of
// the pixel it falls on.
std::vector<ArmEdgePoint> run_points(const EdgeWalk& walk, Run run) {
    std::vector<ArmEdgePoint> points;
    if (run.count < 2) return points;
    const std::size_t n = std::min<std::size_t>(run.count + 1, max_points);
    const float length = static_cast<float>(walk.size());
    points.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const float at = static_cast<float>(run.first) + static_cast<float>(run.count) *
                                                             static_cast<float>(k) /
                                                             static_cast<float>(n - 1);
        const uint32_t index = std::min(static_cast<uint32_t>(at), run.first + run.count - 1);
        const uint8_t* p = walk.pixel(index);
        points.push_back({at / length, {p[0], p[1], p[2], 255}});
    }
    return points;
}

// Whether the edge lies beyond the tip's half of the picture, where an arm leaves it.
bool away_from_tip(ArmSide side, Vec2 tip) {
    switch (side) {
        case ArmSide::bottom:
            return tip.y < 0.5f;
        case ArmSide::top:
            return tip.y > 0.5f;
        case ArmSide::left:
            return tip.x > 0.5f;
        case ArmSide::right:
            return tip.x < 0.5f;
    }
    return false;
}

// A point of the edge as fractions of the picture's width and height.
Vec2 edge_point(ArmSide side, float along) {
    switch (side) {
        case ArmSide::bottom:
            return {along, 1.0f};
        case ArmSide::top:
            return {along, 0.0f};
        case ArmSide::left:
            return {0.0f, along};
        case ArmSide::right:
            return {1.0f, along};
    }
    return {};
}

}  // namespace

PictureArm read_picture_arm(const gfx::RgbaImage& picture) {
    PictureArm arm{.edges = {}, .width = picture.width, .height = picture.height};
    if (picture.width == 0 || picture.height == 0 ||
        picture.bytes.size() < std::size_t{picture.width} * picture.height * 4)
        return arm;
    for (const ArmSide side : {ArmSide::bottom, ArmSide::top, ArmSide::left, ArmSide::right}) {
        const EdgeWalk walk{picture, side};
        arm.edges[static_cast<std::size_t>(side)] = run_points(walk, longest_run(walk));
    }
    return arm;
}

ArmExit picture_arm_exit(const PictureArm& arm, Vec2 tip) {
    const Vec2 pixels{static_cast<float>(arm.width), static_cast<float>(arm.height)};
    ArmExit best;
    float best_span = 0.0f;
    for (const ArmSide side : {ArmSide::bottom, ArmSide::top, ArmSide::left, ArmSide::right}) {
        const std::vector<ArmEdgePoint>& edge = arm.edges[static_cast<std::size_t>(side)];
        if (edge.size() < 2 || !away_from_tip(side, tip)) continue;
        const Vec2 from = edge_point(side, edge.front().along);
        const Vec2 to = edge_point(side, edge.back().along);
        const Vec2 span{(to.x - from.x) * pixels.x, (to.y - from.y) * pixels.y};
        if (length(span) <= best_span) continue;
        const Vec2 middle = (from + to) * 0.5f;
        const Vec2 way{(middle.x - tip.x) * pixels.x, (middle.y - tip.y) * pixels.y};
        const float reach = length(way);
        if (!(reach > 0.0f)) continue;
        best_span = length(span);
        best = {.edge = edge, .direction = way / reach, .side = side};
    }
    return best;
}

}  // namespace tav
