/*
 * Loads fixtures through the entry points of the opened engine library and checks what an
 * animation reports and draws over time. Each test takes the picture from a new animation and
 * loads a file into it before asking for frames, seconds or pixels, since those come from the
 * loaded file. Single frames are drawn by draw_file on a fresh canvas, while the redraw test keeps
 * one canvas and changes the frame between draws.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/thorvg/engine_library.h"

namespace tav::test {
namespace {

// sliding_bar.json: 90 frames at 30 a second; a blue bar 32 wide and as high as the 64 × 64
// animation slides from the left half (frame 0) to the right half (frame 90).

TEST(EngineAnimation, LottieCountsFramesAndSeconds) {
    const EngineLibrary& e = engine_library();
    void* animation = e.animation_new();
    ASSERT_EQ(e.picture_load(e.animation_get_picture(animation),
                             engine_fixture("sliding_bar.json").c_str()),
              0);
    float frames = 0;
    float seconds = 0;
    EXPECT_EQ(e.animation_get_total_frame(animation, &frames), 0);
    EXPECT_EQ(e.animation_get_duration(animation, &seconds), 0);
    EXPECT_FLOAT_EQ(frames, 90);
    EXPECT_FLOAT_EQ(seconds, 3);
    // 90 is already outside: with 90 frames, the frame chosen must stay below 90. NAN compares
    // false with both bounds, so a check for "below 0 or at least 90" alone would let it through.
    for (const float outside : {-1.0f, 90.0f, NAN}) {
        EXPECT_NE(e.animation_set_frame(animation, outside), 0) << outside;
    }
    e.animation_del(animation);
}

TEST(EngineAnimation, DrawsTheFrameChosen) {
    const struct {
        // Without a value draw_file never sets a frame, and the picture must then look as it does
        // at frame 0.
        std::optional<float> frame;
        uint32_t left, right;  // words at (8, 32) and (56, 32)
    } cases[] = {
        {std::nullopt, opaque_blue, 0},
        {0.0f, opaque_blue, 0},
        {89.5f, 0, opaque_blue},
    };
    for (const auto& c : cases) {
        const auto target = draw_file(engine_fixture("sliding_bar.json"), {.frame = c.frame});
        ASSERT_TRUE(target.has_value());
        const float frame = c.frame.value_or(-1);
        EXPECT_EQ(target->words[32 * 64 + 8], c.left) << frame;
        EXPECT_EQ(target->words[32 * 64 + 56], c.right) << frame;
    }
}

// One canvas and picture, drawn again after the frame changes, as an export does.
TEST(EngineAnimation, RedrawsOnOneCanvas) {
    const EngineLibrary& e = engine_library();
    std::vector<uint32_t> words(64 * 64);
    void* canvas = e.swcanvas_create(1);
    ASSERT_EQ(e.swcanvas_set_target(canvas, words.data(), 64, 64, 64, 2), 0);
    void* animation = e.animation_new();
    void* picture = e.animation_get_picture(animation);
    ASSERT_EQ(e.picture_load(picture, engine_fixture("sliding_bar.json").c_str()), 0);
    ASSERT_EQ(e.picture_set_size(picture, 64, 64), 0);
    ASSERT_EQ(e.canvas_add(canvas, picture), 0);
    // Going back to 0 after 89 shows that no earlier frame stays behind: the right half must be
    // empty again.
    for (const float frame : {0.0f, 89.0f, 0.0f}) {
        ASSERT_EQ(e.animation_set_frame(animation, frame), 0);
        ASSERT_EQ(e.canvas_draw(canvas, true), 0);
        // Waits for the drawing to finish, so the words are read after it.
        ASSERT_EQ(e.canvas_sync(canvas), 0);
        EXPECT_EQ(words[32 * 64 + 8], frame == 0 ? opaque_blue : 0) << frame;
        EXPECT_EQ(words[32 * 64 + 56], frame == 0 ? 0 : opaque_blue) << frame;
    }
    e.canvas_destroy(canvas);
    e.animation_del(animation);
}

// An SVG picture is still: it has no frames to count, time or choose.
TEST(EngineAnimation, SvgHasNoFrames) {
    const EngineLibrary& e = engine_library();
    void* animation = e.animation_new();
    ASSERT_EQ(
        e.picture_load(e.animation_get_picture(animation), engine_fixture("half_red.svg").c_str()),
        0);
    float frames = 0;
    float seconds = 0;
    EXPECT_NE(e.animation_get_total_frame(animation, &frames), 0);
    EXPECT_NE(e.animation_get_duration(animation, &seconds), 0);
    EXPECT_NE(e.animation_set_frame(animation, 0), 0);
    // After the refused calls both outputs must still read 0, as set above.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(seconds, 0);
    e.animation_del(animation);
}

}  // namespace
}  // namespace tav::test
