#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"
#include "tests/render/fake_textures.h"

namespace tav::vector_content_test {
namespace {

using Load = test::FakeTextures::Load;

// A Lottie animation of 60 frames at 30 a second, drawn in 2 seconds, 100 × 50 units.
Element lottie(float frames = 60.0f) {
    Element element = test::element_of(Vector{"a.json", 100, 50, frames, 30});
    element.draw_secs = 2.0f;
    return element;
}

std::string text_of(const gfx::TextShape& text) {
    std::string out;
    for (const gfx::Row& row : text.galley->rows)
        for (const gfx::Glyph& glyph : row.glyphs)
            out += static_cast<char>(glyph.chr);
    return out;
}

// The frame of the moment: the animation plays from the start of the entrance, or after the
// stages; a still picture and an SVG show frame 0.
TEST(VectorContent, FrameOfTheMoment) {
    const struct {
        float frames;
        Reveal reveal;
        float progress;
        float since_drawn;
        float frame;
    } cases[] = {
        {60, Reveal::Draw, 0.5f, 0, 30},  {60, Reveal::Draw, 1, 3, 150},
        {60, Reveal::Stages, 0.5f, 0, 0}, {60, Reveal::Stages, 1, 3, 90},
        {60, Reveal::Draw, 1, -1, 0},     {0, Reveal::Draw, 0.5f, 0, 0},
        {0, Reveal::Draw, 1, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << ' ' << c.progress << ' ' << c.since_drawn);
        test::FakeTextures textures;
        PaintContext context = test::content_context();
        context.textures = &textures;
        test::paint_content(
            lottie(c.frames),
            {.reveal = c.reveal, .progress = c.progress, .since_drawn = c.since_drawn}, context);
        ASSERT_EQ(textures.loads.size(), 1u);
        EXPECT_EQ(textures.loads[0].frame, c.frame);
    }
}

// The size on the screen in pixels, rounded up to 16, from 16 to 2048.
TEST(VectorContent, PixelSize) {
    const struct {
        float width;
        float pixels_per_point;
        uint32_t pixels;
    } cases[] = {{100, 1.5f, 160}, {2000, 1.5f, 2048}, {0.1f, 1.5f, 16}, {96, 1, 96}, {97, 1, 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        test::FakeTextures textures;
        PaintContext context = test::content_context();
        context.textures = &textures;
        Element element = test::element_of(Vector{"a.svg", c.width, 10, 0, 0});
        test::paint_content(element, {.pixels_per_point = c.pixels_per_point}, context);
        EXPECT_EQ(textures.loads, (std::vector<Load>{{"a.svg", 0, c.pixels, 16}}));
    }
}

// A frame is painted as a picture, its stage images under its path; without one the placeholder
// says that the engine is missing, or nothing while the engine has no frame yet.
TEST(VectorContent, FrameOrPlaceholder) {
    const struct {
        bool frame;
        bool (*engine)();
        std::string message;
    } cases[] = {
        {true, [] { return false; }, ""},
        {false, [] { return false; }, "Needs the ThorVG engine"},
        {false, [] { return true; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::FakeTextures textures;
        if (c.frame) textures.frames["a.json"] = {gfx::TextureId::user(7), 160, 80};
        PaintContext context = test::content_context();
        context.textures = &textures;
        context.vector_engine_loaded = c.engine;
        const auto painted =
            test::paint_content(lottie(), {.reveal = Reveal::Stages, .progress = 0.5f}, context);
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        const auto quads = gfx::shapes_of<gfx::TexturedRectShape>(painted.painter);
        if (c.frame) {
            ASSERT_EQ(quads.size(), 1u);  // the plain wipe: no stage images
            EXPECT_EQ(quads[0].texture, gfx::TextureId::user(7));
            EXPECT_EQ(textures.asked,
                      (std::vector<std::string>{"a.json#mask", "a.json#sketch", "a.json#gray"}));
        } else {
            EXPECT_TRUE(quads.empty());
            EXPECT_EQ(gfx::shapes_of<gfx::RectShape>(painted.painter).size(), 1u);
        }
        ASSERT_EQ(texts.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(text_of(texts[0]), c.message);
            EXPECT_EQ(texts[0].tint, (gfx::Color32{80, 80, 80, 255}));
            EXPECT_EQ(texts[0].galley->rows.size(), 1u);
            // Centred on the box's centre.
            const Vec2 middle = texts[0].pos + texts[0].galley->size / 2.0f;
            test::expect_near(middle, {500, 300});
        }
    }
}

}  // namespace
}  // namespace tav::vector_content_test
