// The sample projects' cards rendered by the real browser: each file holds what its renders
// measure, so opening a sample changes nothing.
#include <expected>
#include <filesystem>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "cards/card_renderer.h"
#include "model/project_file.h"
#include "render/card_fit.h"
#include "render/card_key.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Renders each Web element of the .tavrodoc files directly inside samples and compares the result
// with the sizes, frame count and frame rate stored in the file.
TEST(SampleCards, EverySampleHoldsItsCardsMeasuredSizes) {
    // No call takes the engine as an argument; it is held here so that it lives through all the
    // renders below.
    const test::RealCardEngine engine;
    std::size_t cards = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(TAV_SOURCE_DIR) / "samples")) {
        if (entry.path().extension() != ".tavrodoc") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::expected<Project, std::string> project =
            project_from_json(test::read_file(entry.path()));
        // Must stop the test on failure, since the loop below reads the project's elements.
        ASSERT_TRUE(project.has_value()) << project.error();
        for (const Element& item : project->elements) {
            const auto* web = std::get_if<Web>(&item.kind);
            if (web == nullptr) continue;
            ++cards;
            const std::expected<Baked, std::string> baked =
                render_card(*card_key(item.id, item.kind, item.color));
            ASSERT_TRUE(baked.has_value()) << baked.error();
            // A mismatch is only recorded, so one run lists the stale cards of all the samples,
            // with stored and measured values side by side.
            EXPECT_FALSE(card_render_differs(*web, *baked))
                << "item " << item.id << ": the file holds " << web->h << " high, " << web->frames
                << " frames at " << web->fps << "; the render measures " << baked->h << ", "
                << baked->frames << " at " << baked->fps;
        }
    }
    // Without this, a folder with no samples, or samples with no Web element, would pass with
    // nothing compared.
    EXPECT_GT(cards, 0u) << "the samples show a card";
}

}  // namespace
}  // namespace tav
