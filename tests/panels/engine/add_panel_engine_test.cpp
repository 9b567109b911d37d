// The add panel's vector samples and engine line with the program's own vector engine in the
// process's slot.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/vector_samples.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_picture.h"
#include "tests/panels/add_panel_run.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Expected colour of one sampled point. Alpha is left out because every point is checked against
// the same value, 255.
struct Rgb8 {
    uint8_t r, g, b;
};

// Writes the samples into a temporary folder, probes each file for its size and timing, then
// renders the still one and compares single pixels.
TEST(VectorSamplesEngine, TheEngineReadsBothSamplesAsWritten) {
    ASSERT_TRUE(ensure_thorvg());
    const test::TempDir temp;
    ensure_vector_samples(temp.path());
    const std::string sunrise = (temp.path() / "sunrise.svg").string();
    const std::string ball = (temp.path() / "bouncing-ball.json").string();

    const std::optional<VectorInfo> still = probe_vector_file(sunrise);
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->width, 400.0f);
    EXPECT_EQ(still->height, 300.0f);
    // A still picture reports zero frames, which sets it apart from the animation below.
    EXPECT_EQ(still->frames, 0.0f);
    const std::optional<VectorInfo> animation = probe_vector_file(ball);
    ASSERT_TRUE(animation.has_value());
    EXPECT_EQ(animation->width, 400.0f);
    EXPECT_EQ(animation->height, 400.0f);
    EXPECT_EQ(animation->frames, 60.0f);
    // 60 frames over 2 seconds means the ball plays at 30 frames per second.
    EXPECT_FLOAT_EQ(animation->duration, 2.0f);

    // Points well inside each shape of the picture, away from the strokes.
    const std::optional<std::vector<uint8_t>> pixels = render_vector_frame(sunrise, 0, 400, 300);
    // Stops the test here, since the loop below dereferences the pixels.
    ASSERT_TRUE(pixels.has_value());
    const struct {
        const char* name;
        int x, y;
        Rgb8 colour;
    } points[] = {
        {"sky", 10, 10, {0xbf, 0xe3, 0xf5}},         {"sun", 200, 160, {0xff, 0xcc, 0x3d}},
        {"back hill", 100, 205, {0x5d, 0xb3, 0x6b}}, {"front hill", 20, 290, {0x3e, 0x8d, 0x55}},
        {"first bird", 75, 60, {0x22, 0x22, 0x28}},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        // Four bytes per pixel in rows of 400: the sun at (200, 160) starts at byte (160 * 400 +
        // 200) * 4 = 256800.
        const std::size_t at = (static_cast<std::size_t>(p.y) * 400 + p.x) * 4;
        // Colour channels may be off by 2 either way, while alpha must be exactly opaque.
        EXPECT_NEAR((*pixels)[at], p.colour.r, 2);
        EXPECT_NEAR((*pixels)[at + 1], p.colour.g, 2);
        EXPECT_NEAR((*pixels)[at + 2], p.colour.b, 2);
        EXPECT_EQ((*pixels)[at + 3], 255);
    }
}

TEST(AddPanelEngine, TheLoadedEngineIsNamedReady) {
    test::AddPanelRun run;
    ASSERT_TRUE(ensure_thorvg());
    const std::string texts = run.open_sections();
    EXPECT_NE(texts.find("ThorVG 1.0.0 engine ready"), std::string::npos) << texts;
    // The ready line must replace the download button and the progress text, not appear beside
    // them.
    EXPECT_EQ(texts.find("⬇ Get ThorVG"), std::string::npos);
    EXPECT_EQ(texts.find("Getting ThorVG…"), std::string::npos);
}

// Passes once import_vector_picture adds vector files.
TEST(AddPanelEngine, ASampleButtonAddsItsPictureOnce) {
    test::AddPanelRun run;
    ASSERT_TRUE(ensure_thorvg());
    // Counted before the click, so the check holds however many elements the project starts with.
    const std::size_t before = run.app.project.elements.size();
    run.open_sections();
    run.click("Sunrise (SVG)");
    // Further frames after the click would expose a button that adds its picture again on each
    // frame.
    for (int k = 0; k < 3; ++k)
        run.frame();
    ASSERT_EQ(run.app.project.elements.size(), before + 1);
    // The selection is used as an index into the elements on the next line, so it must hold a
    // value.
    ASSERT_TRUE(run.app.selection.has_value());
    const auto* vector = std::get_if<Vector>(&run.app.project.elements[*run.app.selection].kind);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(fs::path(vector->path), run.places.root() / "data/Tavrolin/samples/sunrise.svg");
    // 560 by 420 is the sample's 400 by 300 scaled by 1.4, so the 4:3 shape is kept.
    EXPECT_EQ(vector->w, 560.0f);
    EXPECT_EQ(vector->h, 420.0f);
}

}  // namespace
}  // namespace tav
