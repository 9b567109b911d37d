/*
 * Checks how the engine loads, sizes, places and blends pictures, and how long a picture lives.
 * Tests that need one draw per file use draw_file, which sets up and tears down the canvas and
 * animation around it. Those about reported sizes, failed loads, ownership and resizing call the
 * entry points themselves, because they look at the state between the calls.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/thorvg/engine_library.h"

namespace tav::test {
namespace {

// As a fill, green tells words left alone from words that were cleared to 0 or drawn on. From the
// high byte down a word holds alpha, blue, green and red.
constexpr uint32_t opaque_green = 0xff00ff00;

TEST(EnginePictures, HalfTransparentRedIsNotPremultiplied) {
    const auto target = draw_file(engine_fixture("half_red.svg"));
    ASSERT_TRUE(target.has_value());
    // The middle and two opposite corners: the picture is square, so it covers the whole target
    // and has the same colour at each point.
    for (const auto& [x, y] : {std::pair{32u, 32u}, {0u, 0u}, {63u, 63u}}) {
        const Rgba pixel = target->at(x, y);
        // Premultiplied, red at half alpha would read about 128. Here it stays 255 and alpha alone
        // carries the half, 127 or 128 by rounding.
        EXPECT_EQ(pixel.r, 255) << x << "," << y;
        EXPECT_EQ(pixel.g, 0) << x << "," << y;
        EXPECT_EQ(pixel.b, 0) << x << "," << y;
        EXPECT_NEAR(pixel.a, 128, 1) << x << "," << y;
    }
}

// A 2:1 picture sized to a square fills rows 16 to 47 and leaves the rest untouched.
TEST(EnginePictures, WidePictureKeepsItsAspectCentred) {
    // The 20 × 10 picture is scaled by 64 / 20 = 3.2 to 64 × 32. The 32 rows left over are split
    // into 16 above and 16 below, so the cases test both sides of each edge: rows 15 and 16, 47
    // and 48.
    const auto target = draw_file(engine_fixture("wide.svg"));
    ASSERT_TRUE(target.has_value());
    const struct {
        uint32_t x, y, word;
    } cases[] = {
        {32, 0, 0},           {32, 15, 0},           {32, 16, opaque_blue},
        {0, 32, opaque_blue}, {63, 32, opaque_blue}, {32, 47, opaque_blue},
        {32, 48, 0},          {32, 63, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(target->words[c.y * 64 + c.x], c.word) << c.x << "," << c.y;
    }
}

// Without clear, the target's words are taken as they are and the picture drawn over them.
TEST(EnginePictures, DrawsOverTheTargetWithoutClear) {
    // Row 4 lies above the blue band of wide.svg, so it shows the fill itself, wiped or kept. Half
    // red over opaque green mixes to about 128 red and 127 green, and alpha stays 255.
    const struct {
        const char* file;
        bool clear;
        uint32_t x, y;
        Rgba expected;
    } cases[] = {
        {"wide.svg", true, 32, 4, {0, 0, 0, 0}},
        {"wide.svg", false, 32, 4, {0, 255, 0, 255}},
        {"wide.svg", false, 32, 32, {0, 0, 255, 255}},
        {"half_red.svg", false, 32, 32, {128, 127, 0, 255}},
    };
    for (const auto& c : cases) {
        // The green goes in for the cleared case as well, which proves that clear removes it.
        const auto target =
            draw_file(engine_fixture(c.file), {.clear = c.clear, .fill = opaque_green});
        ASSERT_TRUE(target.has_value()) << c.file;
        const Rgba pixel = target->at(c.x, c.y);
        const std::string where = std::string(c.file) + (c.clear ? " cleared" : " over green");
        EXPECT_NEAR(pixel.r, c.expected.r, 1) << where;
        EXPECT_NEAR(pixel.g, c.expected.g, 1) << where;
        EXPECT_NEAR(pixel.b, c.expected.b, 1) << where;
        EXPECT_NEAR(pixel.a, c.expected.a, 1) << where;
    }
}

// The size a picture reports is the one its file states until a size is set.
TEST(EnginePictures, ReportsItsNaturalSizeUntilSized) {
    const EngineLibrary& e = engine_library();
    const struct {
        const char* file;
        float width, height;
    } cases[] = {
        {"half_red.svg", 10, 10},      // width and height
        {"wide.svg", 20, 10},          // viewBox only
        {"sliding_bar.json", 64, 64},  // Lottie
    };
    for (const auto& c : cases) {
        void* animation = e.animation_new();
        void* picture = e.animation_get_picture(animation);
        ASSERT_EQ(e.picture_load(picture, engine_fixture(c.file).c_str()), 0) << c.file;
        float width = 0;
        float height = 0;
        EXPECT_EQ(e.picture_get_size(picture, &width, &height), 0);
        EXPECT_FLOAT_EQ(width, c.width) << c.file;
        EXPECT_FLOAT_EQ(height, c.height) << c.file;
        // 300 × 200 has the proportions of none of these files, so reading it back shows that the
        // size asked for is reported, not the smaller area a picture fills when it keeps its
        // aspect.
        EXPECT_EQ(e.picture_set_size(picture, 300, 200), 0);
        EXPECT_EQ(e.picture_get_size(picture, &width, &height), 0);
        EXPECT_FLOAT_EQ(width, 300) << c.file;
        EXPECT_FLOAT_EQ(height, 200) << c.file;
        e.animation_del(animation);
    }
}

TEST(EnginePictures, MissingOrBrokenFilesDoNotLoad) {
    const EngineLibrary& e = engine_library();
    for (const char* file : {"missing.svg", "missing.json", "garbage.svg", "garbage.json"}) {
        void* animation = e.animation_new();
        void* picture = e.animation_get_picture(animation);
        EXPECT_NE(e.picture_load(picture, engine_fixture(file).c_str()), 0) << file;
        float width = 0;
        float height = 0;
        // A failed load leaves the picture without a size, so asking for one fails too and width
        // keeps its 0. The animation still has to be deleted.
        EXPECT_NE(e.picture_get_size(picture, &width, &height), 0) << file;
        EXPECT_EQ(width, 0) << file;
        e.animation_del(animation);
    }
}

// The canvas holds what was added to it: the picture outlives its animation until the canvas
// goes, and tvg_paint_rel deletes only a picture nothing holds.
TEST(EnginePictures, CanvasKeepsItsPicturesAlive) {
    const EngineLibrary& e = engine_library();
    // Made without an animation or canvas, so paint_rel is what deletes it, and the pointer must
    // not be used afterwards.
    void* lone = e.picture_new();
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(e.paint_rel(lone), 0);

    Target target{64, std::vector<uint32_t>(64 * 64)};
    void* canvas = e.swcanvas_create(1);
    ASSERT_EQ(e.swcanvas_set_target(canvas, target.words.data(), 64, 64, 64, 2), 0);
    void* animation = e.animation_new();
    void* picture = e.animation_get_picture(animation);
    ASSERT_EQ(e.picture_load(picture, engine_fixture("wide.svg").c_str()), 0);
    ASSERT_EQ(e.picture_set_size(picture, 64, 64), 0);
    ASSERT_EQ(e.canvas_add(canvas, picture), 0);
    // Both calls must be refused and leave the canvas's hold on the picture as it was, or the draw
    // below would fail.
    EXPECT_NE(e.canvas_add(canvas, picture), 0);
    EXPECT_NE(e.paint_rel(picture), 0);
    // From here the canvas alone keeps the picture alive.
    EXPECT_EQ(e.animation_del(animation), 0);
    EXPECT_EQ(e.canvas_draw(canvas, true), 0);
    EXPECT_EQ(target.words[32 * 64 + 32], opaque_blue);
    EXPECT_EQ(e.canvas_destroy(canvas), 0);
}

// A picture sized to nothing draws nothing, and the canvas draws as ever once it has a size.
TEST(EnginePictures, SizedToNothingDrawsNothing) {
    const EngineLibrary& e = engine_library();
    for (const char* file : {"wide.svg", "sliding_bar.json"}) {
        // Starting from green, a 0 after the first draw shows that the target is cleared even when
        // the picture covers nothing.
        std::vector<uint32_t> words(64 * 64, opaque_green);
        void* canvas = e.swcanvas_create(1);
        ASSERT_EQ(e.swcanvas_set_target(canvas, words.data(), 64, 64, 64, 2), 0);
        void* animation = e.animation_new();
        void* picture = e.animation_get_picture(animation);
        ASSERT_EQ(e.picture_load(picture, engine_fixture(file).c_str()), 0) << file;
        ASSERT_EQ(e.canvas_add(canvas, picture), 0);
        // The picture is already on the canvas, so each new size has to be taken up by the next
        // draw. Zero comes first to show that the canvas recovers from it.
        for (const float side : {0.0f, 64.0f}) {
            ASSERT_EQ(e.picture_set_size(picture, side, side), 0);
            ASSERT_EQ(e.canvas_draw(canvas, true), 0);
            // Column 16 of row 32 is blue in both files: inside the band of wide.svg and in the
            // left half, where the bar starts.
            EXPECT_EQ(words[32 * 64 + 16], side == 0 ? 0 : opaque_blue) << file << " " << side;
        }
        e.canvas_destroy(canvas);
        e.animation_del(animation);
    }
}

}  // namespace
}  // namespace tav::test
