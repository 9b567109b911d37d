/*
 * Checks the copies that stand in for an item while it glides from its former self to its new one.
 * The same content gives a single copy with its place, turn and scale in between; different
 * content gives two, the source first and the new item second, whose weights cross-fade while
 * their sizes keep step. The new item is passed before the old one, and progress runs from 0 to 1.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "board/glide_morph_p.h"
#include "model/easing.h"
#include "model/project.h"
#include "render/element_size.h"

namespace tav {
namespace {

// Built on the first call and then shared by all the cases.
FontContext& fonts() {
    static FontContext context = build_font_context({});
    return context;
}

Element text(std::string words, Vec2 pos, Rgb color = {}) {
    Element element;
    element.kind = Text{std::move(words), 40.0f, "Clean"};
    element.pos = pos;
    element.color = color;
    element.reveal = Reveal::Glide;
    return element;
}

Element drawing(Vec2 pos) {
    Element element;
    element.kind = Drawing{"Light bulb"};
    element.pos = pos;
    return element;
}

TEST(GlideMorph, SameTextGlidesAsOneCopy) {
    Element from = text("Grow the idea", {100, 100});
    from.scale = 2.0f;
    from.rotation = 10.0f;
    const Element to = text("Grow the idea", {500, 300});
    // Halfway, each value is the mean of both ends: x (100 + 500) / 2 = 300, turn (10 + 0) / 2 =
    // 5, scale (2 + 1) / 2 = 1.5.
    const auto copies = glide_morph(fonts(), to, from, 0.5f, Motion::Calm, 1920, 1);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].weight, 1.0f);
    EXPECT_EQ(copies[0].element.pos, (Vec2{300, 200}));
    EXPECT_FLOAT_EQ(copies[0].element.rotation, 5.0f);
    EXPECT_FLOAT_EQ(copies[0].element.scale, 1.5f);
    EXPECT_EQ(copies[0].element.exit, Exit::FadeOut);
    EXPECT_EQ(std::get<Text>(copies[0].element.kind).text, "Grow the idea");

    // With motion the glide overshoots and still lands exactly.
    const float w = smooth(0.7f) + settle_overshoot(0.7f, 0.12f);
    const auto bouncy = glide_morph(fonts(), to, from, 0.7f, Motion::Bouncy, 1920, 1);
    EXPECT_FLOAT_EQ(bouncy[0].element.pos.x, 100.0f + 400.0f * w);
    // Makes sure the overshoot is above zero here, or the check before it would pass for a plain
    // glide too.
    EXPECT_GT(w, smooth(0.7f));
}

TEST(GlideMorph, FarSourceStartsAtTheLimit) {
    const Element from = text("Far", {-5000, 0});
    const Element to = text("Far", {0, 0});
    // The start lies at most 0.8 of the board units, divided by the zoom, from the target: 1920 *
    // 0.8 = 1536, and 768 at zoom 2. At zoom 0.1 the limit is 15360, so the source's own -5000
    // stands.
    const struct {
        float board_units;
        float zoom;
        float start;
    } cases[] = {{1920, 1, -1536}, {1080, 1, -864}, {1920, 2, -768}, {1920, 0.1f, -5000}};
    for (const auto& c : cases) {
        // At the smallest progress the copy sits almost at the start of its path.
        const auto copies =
            glide_morph(fonts(), to, from, 1e-4f, Motion::Calm, c.board_units, c.zoom);
        EXPECT_NEAR(copies[0].element.pos.x, c.start, std::fabs(c.start) * 1e-3f) << c.zoom;
        EXPECT_FLOAT_EQ(copies[0].element.pos.y, 0.0f);
    }
}

TEST(GlideMorph, OtherContentCrossFades) {
    // A drawing into a text, a text into another text, the same text in another colour.
    const struct {
        Element from;
        Element to;
    } pairs[] = {
        {drawing({0, 0}), text("Idea", {200, 0})},
        {text("First words", {0, 0}), text("Other words", {200, 0})},
        {text("Same", {0, 0}, {200, 0, 0}), text("Same", {200, 0})},
    };
    for (const auto& pair : pairs) {
        const auto at = [&](float p) {
            return glide_morph(fonts(), pair.to, pair.from, p, Motion::Calm, 1920, 1);
        };
        ASSERT_EQ(at(0.6f).size(), 2u);
        EXPECT_EQ(at(0.6f)[0].weight, 0.0f);  // the source has faded out
        // The source fades over progress 0 to 0.6 and the new item comes in from 0.3 to 1, so at
        // 0.6 it is 0.3 / 0.7 of its way in; between 0.3 and 0.6 both show.
        EXPECT_FLOAT_EQ(at(0.6f)[1].weight, smooth(0.3f / 0.7f));
        EXPECT_FLOAT_EQ(at(0.2f)[0].weight, 1.0f - smooth(0.2f / 0.6f));
        EXPECT_EQ(at(0.2f)[1].weight, 0.0f);  // the new item not yet
        EXPECT_EQ(at(0.6f)[0].element.kind, pair.from.kind);
        EXPECT_EQ(at(0.6f)[1].element.kind, pair.to.kind);
    }
}

TEST(GlideMorph, CrossFadeGrowsTowardsTheNewHeight) {
    Element from = text("Small", {0, 0});
    from.rotation = 90.0f;  // its turned height is its width
    Element to = drawing({0, 0});
    to.scale = 2.0f;
    const Size from_size = element_size(fonts(), from);
    // The new height over the old: the drawing is 220 units high at scale 1, and the text turned
    // by 90 degrees stands as high as it is wide.
    const float r = (220.0f * 2.0f) / from_size.w;
    for (float p : {0.1f, 0.5f, 0.9f}) {
        const auto copies = glide_morph(fonts(), to, from, p, Motion::Calm, 1920, 1);
        const float w = smooth(p);
        // The source grows from 1 to r times its size while the new item grows from 1 / r of its
        // own to full, so both copies are equally high at every step.
        EXPECT_NEAR(copies[0].element.scale, 1.0f * (1.0f + (r - 1.0f) * w), 1e-4f) << p;
        EXPECT_NEAR(copies[1].element.scale, 2.0f * (1.0f / r + (1.0f - 1.0f / r) * w), 1e-4f) << p;
        EXPECT_NEAR(copies[1].element.rotation, 90.0f * (1.0f - w), 1e-3f) << p;
    }
}

}  // namespace
}  // namespace tav
