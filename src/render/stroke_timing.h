#pragma once

#include <span>
#include <vector>

#include "base/geometry.h"

namespace tav {

// A pen stroke: the polyline the pen traces, in the units of its source (drawing or font units).
using PenStroke = std::vector<Vec2>;

// The pen's timing over a list of strokes, in pen units (stroke length plus turning penalties).
struct StrokeTiming {
    std::vector<float> pauses;              // per stroke: the pen's travel before it
    std::vector<std::vector<float>> costs;  // per stroke: cumulative cost at each point, from 0
    std::vector<float> draws;               // per stroke: its last cost + the rest at its start
    float total = 1.0f;                     // all pauses and draws, at least 1
};

// The pen rests this long at a stroke's first point before it moves along it.
inline constexpr float pen_rest = 5.0f;

StrokeTiming time_strokes(std::span<const PenStroke> strokes);

}  // namespace tav
