/*
 * Checks which frame of a finished card is saved for a given moment, and what comes back when the
 * picture can't be written. A helper lays out a card's record and frame files by hand; the test
 * asks for pictures at several moments and reads each copy back. The frame files are short texts,
 * so this works only while saving copies bytes without decoding them.
 */
#include "cards/card_preview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/card_kinds.h"
#include "render/card_frames.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A finished folder made by hand: each frame file holds its own name, so the copy tells which
// frame was taken. No browser is needed for a card that is on disk.
CardJob finished_card(const char* value, uint32_t frames) {
    Card card = *new_card("stat");
    card.fields["value"] = value;
    const CardJob job = test::card_job(card, 900.0f);
    fs::create_directories(card_dir(job.key));
    const Baked baked{.w = 900,
                      .h = 400,
                      .px = {1350, 600},
                      .frames = frames,
                      .fps = 25,
                      .secs = frames > 0 ? 2.0f : 0.0f};
    test::write_file(card_dir(job.key) / "meta.json", write_baked_json(baked));
    // A still's record counts 0 frames but its folder holds one file, so the loop must run at
    // least once.
    for (uint32_t i = 0; i < std::max(frames, 1u); ++i)
        test::write_file(card_frame_path(job.key, i), fmt::format("frame {}", i));
    return job;
}

TEST(CardPreview, TakesTheFrameOfTheMomentIntoANewFolder) {
    const test::CardEnginePlaces places;
    const CardJob still = finished_card("1", 0);
    const CardJob animated = finished_card("2", 51);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // At 25 frames a second the moment is rounded down: 0.999 × 25 = 24.975 takes frame 24. A
    // moment past the end, or none, takes the last of the 51 frames; a negative one or NaN takes
    // the first.
    const struct {
        const CardJob& job;
        std::optional<float> secs;
        const char* frame;
    } cases[] = {
        {still, std::nullopt, "frame 0"}, {still, 1.0f, "frame 0"},
        {animated, 1.0f, "frame 25"},     {animated, 0.999f, "frame 24"},
        {animated, 5.0f, "frame 50"},     {animated, std::nullopt, "frame 50"},
        {animated, -1.0f, "frame 0"},     {animated, nan, "frame 0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case a folder of its own, so none can read an earlier case's
        // picture.
        const fs::path output = places.root() / "new" / fmt::format("folder-{}", n++) / "card.png";
        const auto saved = save_card_preview(c.job.key, c.job, c.secs, output);
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_EQ(*saved, output);
        EXPECT_EQ(test::read_file(output), c.frame) << c.job.key << " at " << c.secs.value_or(-99);
    }

    // The root is an existing folder, so no picture can be written at its path.
    const auto refused = save_card_preview(still.key, still, std::nullopt, places.root());
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(refused.error(), testing::StartsWith("Couldn't save the picture: "));
    EXPECT_THAT(refused.error(), testing::EndsWith("."));
}

}  // namespace
}  // namespace tav
