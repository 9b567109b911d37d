// The sample's frames from the layers of settled items are, or are close to, those painted item
// by item: its card in the real browser, its vector art on the program's own engine.
#include <expected>
#include <string>

#include <gtest/gtest.h>

#include "render/thorvg/vector_check.h"
#include "tests/cards/card_test_engine.h"
#include "tests/export/sample_project.h"
#include "tests/export/settled_frames.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

TEST(SettledLayer, TheSampleDrawsAsEveryItemPaintedAgain) {
    const test::RealCardEngine engine;
    const test::ScopedEnv vector_engine("BRENSO_THORVG", TAV_REAL_THORVG);
    set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    std::expected<Project, std::string> sample = test::sample_project(TAV_SOURCE_DIR);
    ASSERT_TRUE(sample) << sample.error();
    // With the camera holding still, and as it is, its camera drifting through every shot: the
    // frames from the settled layer are the same bytes, those from the drift and travel layers
    // close to them.
    for (const bool drift : {false, true}) {
        SCOPED_TRACE(drift);
        sample->camera_drift = drift;
        const test::SettledComparison compared = test::compare_settled_frames(*sample, 360, 25.0f);
        EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
        // The blurred frames between shots, their items laid from the travel layer: a mean of
        // 0.2, with 0.1 % of channels past 21.
        EXPECT_GT(compared.travelled, compared.frames / 20);
        EXPECT_LT(compared.travel.mean(), 0.4);
        EXPECT_LE(compared.travel.within(0.999), 40u);
        if (!drift) {
            EXPECT_GT(compared.layered, compared.frames / 4);
            continue;
        }
        EXPECT_GT(compared.drifted, compared.frames / 2);
        // Text and lines a little softer, resampled from twice the size: a mean of 0.2, with
        // 0.1 % of channels past 38 (a layer a pixel off gives 1.1 and 165).
        EXPECT_LT(compared.drift.mean(), 0.4);
        EXPECT_LE(compared.drift.within(0.999), 60u);
    }
}

}  // namespace
}  // namespace tav
