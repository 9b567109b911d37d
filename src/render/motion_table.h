#pragma once

#include <array>
#include <cstddef>

#include "model/enums.h"

namespace tav {

// How lively items move after their entrance, by the project's motion. The entrances' overshoot
// is the third column, `entrance_overshoot` beside `entrance_ease`.
struct MotionFeel {
    float settle;   // how far a drawn item swells once it is finished
    float wind_up;  // how far a sliding exit first pulls back, as a share of its path
};

inline constexpr std::array<MotionFeel, enum_count<Motion>> motion_table{{
    {.settle = 0.0f, .wind_up = 0.0f},     // Calm
    {.settle = 0.025f, .wind_up = 0.03f},  // Lively
    {.settle = 0.06f, .wind_up = 0.072f},  // Bouncy
}};

inline const MotionFeel& motion_feel(Motion motion) {
    return motion_table[static_cast<std::size_t>(motion)];
}

}  // namespace tav
