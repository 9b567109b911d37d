#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "model/enums.h"

namespace tav {

inline float clamp01(float x) {
    return std::fmin(std::fmax(x, 0.0f), 1.0f);
}

// Smoothstep over 0..1: (3 - 2u)·u², u held within 0..1.
inline float smooth(float u) {
    u = clamp01(u);
    return (3.0f - 2.0f * u) * u * u;
}

// How far entrances overshoot, by motion.
inline constexpr std::array<float, enum_count<Motion>> entrance_overshoot{0.0f, 0.05f, 0.12f};

// A bump over the last 65 % of a move that returns to 0 at its end, scaled by `amount`.
inline float settle_overshoot(float t, float amount) {
    const float a = clamp01((t - 0.35f) / 0.65f);
    return (1.0f - a) * std::sin(std::numbers::pi_v<float> * a) / 0.58f * amount;
}

// The entrance easing: rises fast, overshoots 1 by a little less than the motion's overshoot
// around t = 0.6 and settles at exactly 1 from t = 1 on.
inline float entrance_ease(Motion motion, float t) {
    const float x = clamp01(t);
    const float rest = 1.0f - x;
    return 1.0f - rest * rest * rest * rest * rest +
           settle_overshoot(t, entrance_overshoot[static_cast<std::size_t>(motion)]);
}

}  // namespace tav
