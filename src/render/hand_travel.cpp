/*
 * Places the point beside an item that the hand travels from and back to, and eases how far along
 * that path it stands.
 */
#include "render/hand_travel.h"

#include <cmath>

#include "model/easing.h"

namespace tav {
namespace {

constexpr float side_share = 0.1f;
constexpr float below_share = 0.2f;
constexpr float travel_in = 0.08f;
constexpr float travel_out = 0.06f;

}  // namespace

Vec2 carry_pen_point(const gfx::Rect& rect, bool left_handed) {
    const float x = left_handed ? rect.min.x - side_share * rect.width()
                                : rect.max.x + side_share * rect.width();
    return {x, rect.max.y + below_share * rect.height()};
}

float hand_travel(float p) {
    // The smaller ramp wins: p = 0.04 gives 0.5 on the way in, p = 0.97 gives 0.5 on the way out.
    return smooth(std::fmin(p / travel_in, (1.0f - p) / travel_out));
}

}  // namespace tav
