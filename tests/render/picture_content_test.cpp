#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "render/item_colours.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"
#include "tests/render/fake_textures.h"

namespace tav::picture_content_test {
namespace {

constexpr gfx::TextureId picture_id = gfx::TextureId::user(1);
constexpr gfx::TextureId mask_id = gfx::TextureId::user(2);
constexpr gfx::TextureId sketch_id = gfx::TextureId::user(3);
constexpr gfx::TextureId gray_id = gfx::TextureId::user(4);
constexpr Rgb ink_rgb{20, 30, 40};
// The 100 × 50 picture about (500, 300).
constexpr gfx::Rect box{{450, 275}, {550, 325}};

Element picture() {
    Element element = test::element_of(Image{"a.png", 100, 50});
    element.color = ink_rgb;
    return element;
}

// The picture with its three stage images, or as many of them as asked for.
test::FakeTextures picture_textures(bool picture = true, int stages = 3) {
    test::FakeTextures textures;
    if (picture) textures.cached["a.png"] = {picture_id, 64, 32};
    const char* const keys[] = {"a.png#mask", "a.png#sketch", "a.png#gray"};
    const gfx::TextureId ids[] = {mask_id, sketch_id, gray_id};
    for (int i = 0; i < stages; ++i)
        textures.cached[keys[i]] = {ids[i], 64, 32};
    return textures;
}

test::PaintedItem paint(const test::ContentMoment& moment, test::FakeTextures& textures) {
    PaintContext context = test::content_context();
    context.textures = &textures;
    return test::paint_content(picture(), moment, context);
}

struct Quad {
    gfx::TextureId texture;
    gfx::Rect rect;
    gfx::Rect uv;
    gfx::Color32 tint;
};

void expect_quads(const gfx::Painter& painter, const std::vector<Quad>& expected) {
    const auto quads = gfx::shapes_of<gfx::TexturedRectShape>(painter);
    ASSERT_EQ(quads.size(), expected.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].texture, expected[i].texture);
        test::expect_near(quads[i].rect, expected[i].rect);
        test::expect_near(quads[i].uv, expected[i].uv);
        EXPECT_EQ(quads[i].tint, expected[i].tint);
    }
    EXPECT_EQ(painter.shapes().size(), expected.size());
}

void expect_placeholder(const gfx::Painter& painter) {
    const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, box);
    EXPECT_EQ(rects[0].corner_radius, 4.0f);
    EXPECT_EQ(rects[0].fill, (gfx::Color32{225, 225, 225, 255}));
    EXPECT_EQ(rects[0].stroke, (gfx::Stroke{2.0f, {160, 160, 160, 255}}));
    const auto cross = gfx::shapes_of<gfx::SegmentShape>(painter);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].a, box.min);
    EXPECT_EQ(cross[0].b, box.max);
    EXPECT_EQ(cross[1].a, (Vec2{550, 275}));
    EXPECT_EQ(cross[1].b, (Vec2{450, 325}));
    EXPECT_EQ(cross[0].stroke, (gfx::Stroke{1.0f, {160, 160, 160, 255}}));
    EXPECT_TRUE(gfx::shapes_of<gfx::TexturedRectShape>(painter).empty());
    EXPECT_TRUE(gfx::shapes_of<gfx::Mesh>(painter).empty());
}

// White at the item's alpha byte, the colour channels its sRGB encoding.
TEST(PictureContent, Tint) {
    const struct {
        float alpha;
        gfx::Color32 tint;
    } cases[] = {{1.0f, gfx::white},
                 {0.5f, {187, 187, 187, 127}},
                 {0.001f, gfx::transparent},
                 {0.0f, gfx::transparent},
                 {1.7f, gfx::white}};
    for (const auto& c : cases) {
        EXPECT_EQ(picture_tint(c.alpha), c.tint) << c.alpha;
    }
}

// Whatever the entrance, a picture without a texture is the grey box with its cross, without a
// tip; under the stages it takes the picture itself, not its stage images.
TEST(PictureContent, PlaceholderWithoutTexture) {
    const struct {
        Reveal reveal;
        float progress;
        bool stage_images;
    } cases[] = {{Reveal::Draw, 0.5f, false},
                 {Reveal::Stages, 0.5f, true},
                 {Reveal::Fade, 1.0f, false},
                 {Reveal::Wipe, 0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reveal));
        test::FakeTextures textures = picture_textures(false, c.stage_images ? 3 : 0);
        const auto painted =
            paint({.reveal = c.reveal, .progress = c.progress, .content = 0.5f}, textures);
        expect_placeholder(painted.painter);
        EXPECT_FALSE(painted.content.tip);
    }
}

// Complete, or under any entrance but the pen's and the stages: the whole texture over the box,
// a rectangle when level and a turned mesh otherwise; no tip.
TEST(PictureContent, WholePicture) {
    test::FakeTextures textures = picture_textures();
    const auto tint = picture_tint(0.5f);
    for (const Reveal reveal : {Reveal::Draw, Reveal::Stages, Reveal::Fade}) {
        const float progress = reveal == Reveal::Fade ? 0.5f : 1.0f;
        const auto painted = paint({.reveal = reveal,
                                    .progress = progress,
                                    .content = 1.0f,
                                    .transform = {.centre = {500, 300}, .alpha = 0.5f}},
                                   textures);
        expect_quads(painted.painter, {{picture_id, box, {{0, 0}, {1, 1}}, tint}});
        EXPECT_FALSE(painted.content.tip);
    }

    const float angle = 30.0f * radians_per_degree;
    const auto turned_picture =
        paint({.progress = 1.0f, .transform = {.centre = {500, 300}, .rotation = angle}}, textures);
    const auto meshes = gfx::shapes_of<gfx::Mesh>(turned_picture.painter);
    ASSERT_EQ(meshes.size(), 1u);
    const gfx::Mesh& mesh = meshes[0];
    EXPECT_EQ(mesh.texture, picture_id);
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    const Vec2 corners[] = {{-50, -25}, {50, -25}, {50, 25}, {-50, 25}};
    const Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        test::expect_near(mesh.vertices[i].pos, Vec2{500, 300} + turned(corners[i], angle));
        EXPECT_EQ(mesh.vertices[i].uv, uvs[i]);
        EXPECT_EQ(mesh.vertices[i].color, gfx::white);
    }
}

// Under the pen: five bands down the picture, the even ones from the left and the odd ones from
// the right, the pen on the sweeping edge at 0.5 + 0.35 sin(60 f) of the band's height.
TEST(PictureContent, Bands) {
    const float h_at_half = 0.5f + 0.35f * std::sin(30.0f);
    const float h_at_one_and_half = 0.5f + 0.35f * std::sin(90.0f);  // about 0.8129
    const auto band = [](float top, float bottom) {
        return gfx::Rect{{450, 275 + 50 * top}, {550, 275 + 50 * bottom}};
    };
    const struct {
        float content;
        std::vector<Quad> quads;
        std::optional<Vec2> tip;
    } cases[] = {
        {0.0f, {}, std::nullopt},
        {0.1f,
         {{picture_id, {{450, 275}, {500, 285}}, {{0, 0}, {0.5f, 0.2f}}, gfx::white}},
         Vec2{500, 275 + 10 * h_at_half}},
        {0.3f,
         {{picture_id, band(0, 0.2f), {{0, 0}, {1, 0.2f}}, gfx::white},
          {picture_id, {{500, 285}, {550, 295}}, {{0.5f, 0.2f}, {1, 0.4f}}, gfx::white}},
         Vec2{500, 285 + 10 * h_at_one_and_half}},
        {1.0f,
         {{picture_id, band(0, 0.2f), {{0, 0}, {1, 0.2f}}, gfx::white},
          {picture_id, band(0.2f, 0.4f), {{0, 0.2f}, {1, 0.4f}}, gfx::white},
          {picture_id, band(0.4f, 0.6f), {{0, 0.4f}, {1, 0.6f}}, gfx::white},
          {picture_id, band(0.6f, 0.8f), {{0, 0.6f}, {1, 0.8f}}, gfx::white},
          {picture_id, band(0.8f, 1.0f), {{0, 0.8f}, {1, 1}}, gfx::white}},
         std::nullopt},
    };
    test::FakeTextures textures = picture_textures();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto painted = paint({.progress = 0.9f, .content = c.content}, textures);
        expect_quads(painted.painter, c.quads);
        ASSERT_EQ(painted.content.tip.has_value(), c.tip.has_value());
        if (c.tip) test::expect_near(*painted.content.tip, *c.tip);
    }

    // Turned, the bands stay level in the picture's own frame and the pen turns with them.
    const float angle = 30.0f * radians_per_degree;
    const auto turned_bands =
        paint({.content = 0.3f, .transform = {.centre = {500, 300}, .rotation = angle}}, textures);
    EXPECT_EQ(gfx::shapes_of<gfx::Mesh>(turned_bands.painter).size(), 2u);
    ASSERT_TRUE(turned_bands.content.tip);
    test::expect_near(*turned_bands.content.tip,
                      Vec2{500, 300} + turned(Vec2{0, -15 + 10 * h_at_one_and_half}, angle));
}

// The stages: silhouette in ink from the left, sketch from the right over the paling silhouette,
// grey from the top under the sketch, colour from the bottom over the grey as the sketch fades.
// Each wipe is eased; a strip of no width is not painted.
TEST(PictureContent, Stages) {
    const auto ink = [](float a) { return colour_with_alpha(ink_rgb, a); };
    const gfx::Rect all{{0, 0}, {1, 1}};
    const struct {
        float content;
        std::vector<Quad> quads;
        Vec2 tip;
    } cases[] = {
        // Stage 0 half-way: the silhouette's left half.
        {0.125f,
         {{mask_id, {{450, 275}, {500, 325}}, {{0, 0}, {0.5f, 1}}, ink(0.9f)}},
         {500, 300 + 0.4f * std::sin(13.0f) * 50}},
        // Stage 1 half-way: the silhouette at 0.9 - 0.55 / 2, the sketch's right half.
        {0.375f,
         {{mask_id, box, all, ink(0.625f)},
          {sketch_id, {{500, 275}, {550, 325}}, {{0.5f, 0}, {1, 1}}, gfx::white}},
         {500, 300 + 0.4f * std::sin(13.0f) * 50}},
        // Stage 2 starting: the silhouette at 0.35, no grey yet, the whole sketch.
        {0.5f, {{mask_id, box, all, ink(0.35f)}, {sketch_id, box, all, gfx::white}}, {500, 275}},
        // Never stage 4: the grey, the colour all but whole, the sketch faded out.
        {0.9999f,
         {{gray_id, box, all, gfx::white},
          {picture_id, box, all, gfx::white},
          {sketch_id, box, all, gfx::transparent}},
         {500 + 0.4f * std::sin(26.0f) * 100, 275}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        test::FakeTextures textures = picture_textures();
        const auto painted = paint({.reveal = Reveal::Stages, .content = c.content}, textures);
        expect_quads(painted.painter, c.quads);
        ASSERT_TRUE(painted.content.tip);
        test::expect_near(*painted.content.tip, c.tip, 0.05f);
        EXPECT_EQ(textures.asked,
                  (std::vector<std::string>{"a.png", "a.png#mask", "a.png#sketch", "a.png#gray"}));
    }
}

// Stage images not made yet: the picture itself is wiped on from the left.
TEST(PictureContent, StagesWithoutStageImages) {
    for (int stages = 0; stages < 3; ++stages) {
        SCOPED_TRACE(stages);
        test::FakeTextures textures = picture_textures(true, stages);
        const auto painted = paint({.reveal = Reveal::Stages, .content = 0.5f}, textures);
        expect_quads(painted.painter,
                     {{picture_id, {{450, 275}, {500, 325}}, {{0, 0}, {0.5f, 1}}, gfx::white}});
        ASSERT_TRUE(painted.content.tip);
        test::expect_near(*painted.content.tip, {500, 300 + 0.4f * std::sin(13.0f) * 50});
    }
}

}  // namespace
}  // namespace tav::picture_content_test
