#pragma once

#include <gtest/gtest.h>

#include "model/project.h"
#include "render/item_pose.h"
#include "tests/base/vec2_near.h"

namespace tav::test {

// An unturned item 100 × 50 painter units centred at (500, 300) on a 1920 × 1080 view shown at
// one painter unit per board unit.
inline ItemGeometry effect_item(float rotation = 0.0f) {
    return {.centre = {500, 300},
            .size = {100, 50},
            .rotation = rotation,
            .pixels_per_unit = 1,
            .view = {{0, 0}, {1920, 1080}}};
}

// An item of `kind` with every other field at its default.
inline Element element_of(Kind kind) {
    Element element;
    element.kind = std::move(kind);
    return element;
}

inline void expect_near(const gfx::Rect& actual, const gfx::Rect& expected,
                        float tolerance = 1e-3f) {
    expect_near(actual.min, expected.min, tolerance);
    expect_near(actual.max, expected.max, tolerance);
}

}  // namespace tav::test
