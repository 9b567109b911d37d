// The sample's frames from the layer of settled items are those painted item by item: its card
// in the real browser, its vector art on the program's own engine.
#include <expected>
#include <string>

#include <gtest/gtest.h>

#include "render/thorvg/vector_check.h"
#include "tests/cards/card_test_engine.h"
#include "tests/export/sample_project.h"
#include "tests/export/settled_frames.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

TEST(SettledLayer, TheSampleDrawsAsEveryItemPaintedAgain) {
    const test::RealCardEngine engine;
    const test::ScopedEnv vector_engine("BRENSO_THORVG", TAV_REAL_THORVG);
    set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    std::expected<Project, std::string> sample = test::sample_project(TAV_SOURCE_DIR);
    ASSERT_TRUE(sample) << sample.error();
    // As it is, its camera drifting through every shot; and with the camera holding still.
    for (const bool drift : {true, false}) {
        SCOPED_TRACE(drift);
        sample->camera_drift = drift;
        const test::SettledComparison compared = test::compare_settled_frames(*sample, 360, 25.0f);
        EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
        if (!drift) {
            EXPECT_GT(compared.layered, compared.frames / 4);
        }
    }
}

}  // namespace
}  // namespace tav
