/*
 * Pins the model's rules by example: how enums map to names, what a new project and a new element
 * are filled with, how size follows from kind, scale and rotation, and which fonts the text items
 * use. The creation tests start from new_project, because new_element reads the project's board
 * color and moves its id counter on, while inserting the element is left to the caller. Expected
 * values are written out as literals, so a changed default or limit has to be changed here too.
 */
#include "model/project.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/measure.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

TEST(Enums, NamesFollowDeclarationOrderAndRoundTrip) {
    // The counts are literals, so adding or removing an enumerator fails here until its number is
    // changed with it.
    EXPECT_EQ(enum_count<Reveal>, 18u);
    EXPECT_EQ(enum_count<Emphasis>, 7u);
    EXPECT_EQ(enum_count<Exit>, 14u);
    EXPECT_EQ(enum_count<Pen>, 5u);
    EXPECT_EQ(enum_count<HandLook>, 5u);
    EXPECT_EQ(enum_count<Sleeve>, 5u);
    EXPECT_EQ(enum_count<VoicePacing>, 2u);
    EXPECT_EQ(enum_count<CameraStyle>, 3u);
    EXPECT_EQ(enum_count<Motion>, 3u);
    EXPECT_EQ(enum_count<Shape>, 3u);
    EXPECT_EQ(enum_count<Texture>, 3u);
    EXPECT_EQ(enum_count<CaptionStyle>, 4u);

    EXPECT_EQ(enum_name(Reveal::Carry), "Carry");
    EXPECT_EQ(enum_name(Reveal::Stages), "Stages");
    EXPECT_EQ(enum_name(Exit::SlideOut), "SlideOut");
    EXPECT_EQ(enum_name(Exit::Erase), "Erase");
    EXPECT_EQ(enum_name(HandLook::Asset), "Asset");
    EXPECT_EQ(enum_from_name<Exit>("TowardAnchor"), Exit::TowardAnchor);
    EXPECT_EQ(enum_from_name<Shape>("wide"), std::nullopt);  // names match byte for byte
    EXPECT_EQ(enum_from_name<Pen>(""), std::nullopt);
    // Walks the indexes 0 to 17. Two values sharing one name would fail for one of them, since a
    // name can only lead back to one value.
    for (std::size_t i = 0; i < enum_count<Reveal>; ++i) {
        const auto value = static_cast<Reveal>(i);
        EXPECT_EQ(enum_from_name<Reveal>(enum_name(value)), value);
    }
}

TEST(NewProject, HasTheNewProjectDefaults) {
    const Project p = new_project();
    EXPECT_EQ(p.format, "tavrodoc/1");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(p.background, (Rgb{255, 255, 255}));
    EXPECT_EQ(p.hand, Pen::Marker);
    EXPECT_EQ(p.skin, (Rgb{240, 200, 170}));
    EXPECT_FLOAT_EQ(p.music_volume, 0.6f);
    EXPECT_TRUE(p.zoom_out_at_end);
    EXPECT_FLOAT_EQ(p.end_hold_secs, 2.0f);
    EXPECT_EQ(p.next_id, 1u);
    EXPECT_EQ(p.camera_style, CameraStyle::Swoop);
    EXPECT_EQ(p.hand_look, HandLook::Asset);
    EXPECT_EQ(p.motion, Motion::Lively);
    EXPECT_EQ(p.shape, Shape::Wide);
    EXPECT_FALSE(p.music_bpm.has_value());
    EXPECT_TRUE(p.beat_sync);
    EXPECT_TRUE(p.elements.empty());
}

TEST(NewElement, HandsOutIdsInOrder) {
    Project p = new_project();
    // Each call takes p.next_id as the element's id and moves the counter on: 1, then 2, leaving
    // 3. The counter moves even if the element is never inserted.
    const Element a = new_element(p, Drawing{"cat"}, {10, 20});
    const Element b = new_element(p, Drawing{"dog"}, {0, 0});
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(b.id, 2u);
    EXPECT_EQ(p.next_id, 3u);
    EXPECT_TRUE(p.elements.empty());  // the caller inserts
    EXPECT_EQ(a.pos, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(a.scale, 1.0f);
    EXPECT_FLOAT_EQ(a.rotation, 0.0f);
    EXPECT_FLOAT_EQ(a.exit_angle, 45.0f);
    EXPECT_EQ(a.anchor, (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(a.pause_secs, 0.6f);
    EXPECT_FLOAT_EQ(a.move_secs, 1.0f);
    EXPECT_EQ(a.emphasis, Emphasis::None);
    EXPECT_EQ(a.exit, Exit::Stay);
    EXPECT_FALSE(a.camera || a.narration);
}

TEST(NewElement, DefaultsByKind) {
    const Rgb dark{34, 34, 40};
    const Rgb tint{70, 110, 190};
    // animate keeps its default here, and the still card's 2 s Wipe rests on that default being
    // false.
    Card still;
    Card animated;
    animated.animate = true;
    struct Case {
        const char* name;
        Kind kind;
        float draw_secs;
        Reveal reveal;
        Rgb color;
        // Empty means no fill; of the cases below only the drawing gets one.
        std::optional<Rgb> fill;
    };
    // Text takes 0.09 s a character, held between 1 and 6 s: 5 characters give 0.45, raised to 1;
    // 40 give 3.6; 100 give 9, cut to 6. A vector takes frames / fps, held between 4 and 6 s: 90 /
    // 30 = 3 is raised to 4, 150 / 30 = 5 stays, 300 / 30 = 10 is cut to 6. Zero frames or zero
    // fps gives 4.
    const Case cases[] = {
        {"drawing", Drawing{"cat"}, 2.5f, Reveal::Draw, dark, Rgb{255, 196, 61}},
        {"text of 5", Text{"Hello", 64, "Clean"}, 1.0f, Reveal::Draw, dark, std::nullopt},
        {"text of 40", Text{std::string(40, 'a'), 64, "Clean"}, 3.6f, Reveal::Draw, dark, {}},
        {"text of 100", Text{std::string(100, 'a'), 64, "Clean"}, 6.0f, Reveal::Draw, dark, {}},
        // 3 accented letters are 3 characters, not 6 bytes (0.27 raised to 1 either way), and
        // 20 of them are 1.8 s, not 3.6 s.
        {"accents", Text{"éàüéàüéàüéàüéàüéàüéà", 64, "Clean"}, 1.8f, Reveal::Draw, dark, {}},
        {"image", Image{"a.png", 100, 50}, 4.0f, Reveal::Stages, tint, {}},
        {"vector 90 at 30", Vector{"a.json", 1, 1, 90, 30}, 4.0f, Reveal::Stages, tint, {}},
        {"vector 150 at 30", Vector{"a.json", 1, 1, 150, 30}, 5.0f, Reveal::Stages, tint, {}},
        {"vector 300 at 30", Vector{"a.json", 1, 1, 300, 30}, 6.0f, Reveal::Stages, tint, {}},
        {"vector no frames", Vector{"a.svg", 1, 1, 0, 30}, 4.0f, Reveal::Stages, tint, {}},
        {"vector no fps", Vector{"a.svg", 1, 1, 300, 0}, 4.0f, Reveal::Stages, tint, {}},
        {"still card", Web{still, 800, 450, 1, 30}, 2.0f, Reveal::Wipe, dark, {}},
        {"animated card", Web{animated, 800, 450, 60, 30}, 3.0f, Reveal::Instant, dark, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project for each case keeps the board white, which the dark ink in the table
        // depends on.
        Project p = new_project();
        const Element e = new_element(p, c.kind, {0, 0});
        EXPECT_FLOAT_EQ(e.draw_secs, c.draw_secs);
        EXPECT_EQ(e.reveal, c.reveal);
        EXPECT_EQ(e.color, c.color);
        EXPECT_EQ(e.fill, c.fill);
        EXPECT_EQ(e.kind, c.kind);
    }
}

TEST(NewElement, InkFollowsTheBoard) {
    Project p = new_project();
    // The board must be set before the call, as the ink is chosen when the element is made; on the
    // default white board this text would be dark.
    p.background = {40, 40, 40};
    EXPECT_EQ(new_element(p, Text{"Hi", 64, "Clean"}, {}).color, (Rgb{245, 245, 240}));
}

TEST(DefaultInk, DarkOnLightBoardsLightOnDarkOnes) {
    struct Case {
        Rgb board;
        Rgb ink;
    };
    const Rgb dark{34, 34, 40};
    const Rgb light{245, 245, 240};
    // The switch lies just above mid gray: 128, 128, 128 still takes light ink, and one more step
    // of red turns it dark. The channels don't weigh the same: 30, 200, 30 has a mean of only
    // about 87 yet takes dark ink, so a plain average would fail.
    const Case cases[] = {
        {{255, 255, 255}, dark}, {{40, 40, 40}, light}, {{128, 128, 128}, light},
        {{129, 128, 128}, dark}, {{0, 0, 255}, light},  {{255, 255, 0}, dark},
        {{0, 0, 0}, light},      {{30, 200, 30}, dark},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(default_ink(c.board), c.ink) << int(c.board.r) << "," << int(c.board.g);
    }
}

TEST(RotatedElementSize, TurnsTheBox) {
    struct Case {
        float degrees;
        Size expected;
    };
    // The expected size is that of the upright box around the turned item: w = 200 |cos| + 100
    // |sin| and h = 200 |sin| + 100 |cos|. At 30 degrees that is 173.205 + 50 = 223.205 by 100 +
    // 86.603 = 186.603.
    const Case cases[] = {
        {0, {200, 100}},   {90, {100, 200}},  {45, {212.132f, 212.132f}},
        {180, {200, 100}}, {-90, {100, 200}}, {30, {223.205f, 186.603f}},
    };
    // Inside namespace tav, testing means tav::testing, not the test library's ::testing.
    const ItemMeasure measure = testing::fake_measure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Element e = testing::sized_item({0, 0}, 200, 100);
        e.rotation = c.degrees;
        const Size s = measure(e);
        // The table holds three decimals, and a float sine or cosine at 90 degrees isn't exact, so
        // equality would be too strict.
        EXPECT_NEAR(s.w, c.expected.w, 1e-3);
        EXPECT_NEAR(s.h, c.expected.h, 1e-3);
    }
}

TEST(FixedElementSize, ByKindTimesScale) {
    // One element serves all the cases: assigning kind swaps the variant's content, while the
    // scale of 2 stays. A drawing is thus 220 a side before scaling.
    Element e;
    e.scale = 2.0f;
    e.kind = Drawing{"cat"};
    EXPECT_EQ(fixed_element_size(e), (Size{440, 440}));
    e.kind = Web{Card{}, 800, 450, 1, 30};
    EXPECT_EQ(fixed_element_size(e), (Size{1600, 900}));
    e.kind = Vector{"a.svg", 10, 20, 0, 0};
    EXPECT_EQ(fixed_element_size(e), (Size{20, 40}));
    e.kind = Text{"Hi", 64, "Clean"};
    EXPECT_EQ(fixed_element_size(e), std::nullopt);
}

TEST(TextFontFamilies, EachFamilyOnceInOrderOfFirstUse) {
    auto text = [](std::string font) {
        Element e;
        e.kind = Text{"words", 64, std::move(font)};
        return e;
    };
    Element drawing;
    drawing.kind = Drawing{"cat"};
    Element card;
    Card c;
    c.font = "Inter";
    card.kind = Web{c, 800, 450, 1, 30};
    // The card's "Inter" must not show up, the second "Handwriting (pen)" must not repeat, "Clean"
    // and "clean" count as two families, and an empty name is kept like any other.
    const std::vector<Element> items{text("Handwriting (pen)"),
                                     drawing,
                                     text("Clean"),
                                     text("Handwriting (pen)"),
                                     card,
                                     text("clean"),
                                     text("")};
    EXPECT_EQ(text_font_families(items),
              (std::vector<std::string>{"Handwriting (pen)", "Clean", "clean", ""}));
    EXPECT_TRUE(text_font_families({}).empty());
}

TEST(MostUsedTextFont, CountsTextItemsOnlyAndTakesTheLastNameOnATie) {
    auto text = [](std::string font) {
        Element e;
        e.kind = Text{"words", 64, std::move(font)};
        return e;
    };
    Element card;
    Card styled;
    styled.font = "Inter";
    card.kind = Web{styled, 800, 450, 1, 30};
    // A tie goes to the name that sorts last, not to the item that comes last: "Caveat" and
    // "Clean" give "Clean" in either order. In the third case, counting the two cards would tie
    // "Inter" with "Clean" at 2 and wrongly win.
    const struct {
        std::vector<Element> items;
        std::optional<std::string> font;
    } cases[] = {
        {{}, std::nullopt},
        {{card, card}, std::nullopt},
        {{text("Clean"), text("Caveat"), text("Clean"), card, card}, "Clean"},
        {{text("Caveat"), text("Clean")}, "Clean"},
        {{text("Clean"), text("Caveat")}, "Clean"},
        {{text("b"), text("a"), text("a"), text("b"), text("")}, "b"},
        {{text("")}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(most_used_text_font(c.items), c.font) << c.items.size();
}

}  // namespace
}  // namespace tav
