/*
 * Checks the entrance easing curve of three motions at sampled times inside the run, at its ends
 * and beyond them.
 */
#include <gtest/gtest.h>

#include "model/easing.h"

namespace tav {
namespace {

TEST(EntranceEase, OvershootByMotion) {
    // Bouncy and Lively pass 1 on the way, 1.109 being about 11 percent over, while Calm is still
    // below 1.
    const struct {
        Motion motion;
        float t;
        float value;
        float tolerance;
    } cases[] = {
        {Motion::Bouncy, 0.61f, 1.109f, 0.001f},
        {Motion::Lively, 0.65f, 1.041f, 0.001f},
        {Motion::Calm, 0.61f, 0.99098f, 0.0001f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(entrance_ease(c.motion, c.t), c.value, c.tolerance) << int(c.motion);
}

TEST(EntranceEase, StartsAtZeroEndsAtOneAndCalmNeverOvershoots) {
    for (Motion motion : {Motion::Calm, Motion::Lively, Motion::Bouncy}) {
        EXPECT_EQ(entrance_ease(motion, 0.0f), 0.0f);
        EXPECT_EQ(entrance_ease(motion, 1.0f), 1.0f);
        // Times outside 0 to 1 give the nearer end's value.
        EXPECT_EQ(entrance_ease(motion, 7.0f), 1.0f);
        EXPECT_EQ(entrance_ease(motion, -1.0f), 0.0f);
    }
    float peak = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        peak = std::fmax(peak, entrance_ease(Motion::Calm, static_cast<float>(i) / 1000.0f));
    // Holds only if no sample exceeds 1; the last one, t = 1, reaches it.
    EXPECT_EQ(peak, 1.0f);
}

}  // namespace
}  // namespace tav
