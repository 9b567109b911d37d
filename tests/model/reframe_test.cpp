/*
 * Checks that reframe_project, which refits a project from one Shape to another, re-wraps texts,
 * narrows cards, stacks side-by-side columns, reframes cameras and settles the ending as expected.
 * Small builders make elements at known board positions, project_of gives them ids, and the tests
 * compare the returned copy with hand-computed positions, widths and times. Sizes come from
 * fake_measure instead of real fonts, so the numbers in the case tables follow from plain
 * arithmetic. The last test drops hand-computed results and checks rules that must hold for random
 * layouts, drawn from a fixed seed.
 */
#include "model/reframe.h"

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_file.h"
#include "model/timing.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::sized_item;
using testing::text_item;

// Starts from new_project, so a test sets just the fields it is about and the rest keep their
// defaults.
Project project_of(Shape shape, std::vector<Element> items) {
    Project p = new_project();
    p.shape = shape;
    p.elements = std::move(items);
    // Ids run from 1 in list order and next_id is one past the last, so an empty list gives
    // next_id 1. random_project numbers its elements the same way.
    for (std::size_t i = 0; i < p.elements.size(); ++i)
        p.elements[i].id = i + 1;
    p.next_id = p.elements.size() + 1;
    return p;
}

// The element is taken by value, so a case table's element can be passed in without being changed
// by the camera set here.
Element with_camera(Element e, Camera camera) {
    e.camera = camera;
    return e;
}

Element arrow(Vec2 pos, std::string name = "arrow", float rotation = 0,
              Reveal reveal = Reveal::FromRight) {
    Element e;
    e.kind = Drawing{std::move(name)};
    e.pos = pos;
    e.rotation = rotation;
    e.reveal = reveal;
    return e;
}

// `chars` characters: words of four letters, the last one maybe shorter.
std::string text_of(std::size_t chars) {
    std::string s;
    // A space goes in wherever the length so far leaves 4 when divided by 5, at indexes 4, 9, 14
    // and so on. Seven characters give "aaaa aa"; a multiple of five ends in a space, so 90
    // characters end in one while 59 end in a full word.
    while (s.size() < chars)
        s += s.size() % 5 == 4 ? ' ' : 'a';
    return s;
}

// The reference points into the element and must not outlive it. std::get throws if the element is
// not a Text, which ends the test as a failure.
const std::string& text_of(const Element& e) {
    return std::get<Text>(e.kind).text;
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Whether every float the project holds is a finite number.
bool all_finite(const Project& p) {
    // An absent optional passes: each one is tested for being empty before its value is read.
    bool ok = std::isfinite(p.music_volume) && std::isfinite(p.end_hold_secs) &&
              std::isfinite(p.sfx_volume) && std::isfinite(p.hand_size) &&
              (!p.music_bpm || std::isfinite(*p.music_bpm)) &&
              (!p.hand_photo || (finite(p.hand_photo->tip) && std::isfinite(p.hand_photo->scale)));
    for (const Element& e : p.elements) {
        ok = ok && finite(e.pos) && std::isfinite(e.scale) && std::isfinite(e.draw_secs) &&
             std::isfinite(e.pause_secs) && std::isfinite(e.move_secs) &&
             std::isfinite(e.rotation) && std::isfinite(e.exit_angle) && finite(e.anchor) &&
             (!e.camera || (finite(e.camera->center) && std::isfinite(e.camera->zoom))) &&
             (!e.narration ||
              (std::isfinite(e.narration->secs) && std::isfinite(e.narration->offset)));
        // The branch is chosen at compile time for the type held, so k.size is compiled for Text
        // alone and k.w and k.h for Image alone. A kind without a branch counts as finite.
        ok = ok && std::visit(
                       [](const auto& k) {
                           using K = std::decay_t<decltype(k)>;
                           if constexpr (std::is_same_v<K, Text>) return std::isfinite(k.size);
                           if constexpr (std::is_same_v<K, Image>)
                               return std::isfinite(k.w) && std::isfinite(k.h);
                           return true;
                       },
                       e.kind);
    }
    return ok;
}

// The 90-character text is 1035 wide at size 23, well over Tall's limit, and the far picture
// stretches the board. Equality therefore shows that an unchanged shape skips the refit, not that
// there was nothing to refit.
TEST(ReframeProject, SameShapeGivesAnEqualCopy) {
    Project p = project_of(Shape::Wide,
                           {with_camera(text_item({200, 300}, text_of(90), 23), {{960, 540}, 1}),
                            sized_item({3000, 540}, 200, 100)});
    // Differs from the 2.0 that new_project gives, so a hold reset to its default would show up.
    p.end_hold_secs = 2.5f;
    EXPECT_EQ(reframe_project(p, Shape::Wide, fake_measure()), p);

    // The second half feeds a refitted project back in: once it has the Tall shape, asking for
    // Tall again must change nothing, even though its texts and cameras have been altered.
    const Project tall = reframe_project(p, Shape::Tall, fake_measure());
    EXPECT_EQ(reframe_project(tall, Shape::Tall, fake_measure()), tall);
}

TEST(ReframeProject, RewrapsOnlyForMarkedlyNarrowerShapes) {
    struct Case {
        Shape from, to;
        bool narrower;
    };
    // These are the six ordered pairs of different shapes. The three that wrap go to a smaller
    // safe width: 1920 for Wide, 972 for Square, 864 for Tall.
    const Case cases[] = {
        {Shape::Wide, Shape::Tall, true},    {Shape::Wide, Shape::Square, true},
        {Shape::Square, Shape::Tall, true},  {Shape::Tall, Shape::Wide, false},
        {Shape::Square, Shape::Wide, false}, {Shape::Tall, Shape::Square, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enum_name(c.from)) + " to " + std::string(enum_name(c.to)));
        // 59 characters of size 23: 678.5 wide, over the Tall (496.6) and Square (558.6) limits.
        const Project p = project_of(c.from, {text_item({540, 540}, text_of(59), 23)});
        const Project r = reframe_project(p, c.to, fake_measure());
        EXPECT_EQ(r.shape, c.to);
        // text_of writes no line breaks itself, so finding one proves that the refit put it there.
        EXPECT_EQ(text_of(r.elements[0]).find('\n') != std::string::npos, c.narrower);
    }
}

TEST(ReframeProject, WidthLimitFollowsTheReadingZoom) {
    // Most cases sit one character either side of a limit. At size 23 a character is 11.5 wide, so
    // 43 make 494.5 and stay under 496.6, while 44 make 506 and wrap. The turned texts both have
    // 44 characters: a tilt of 1 degree still counts as level, 1.5 does not.
    struct Case {
        const char* name;
        float size, scale, rotation;
        std::optional<float> zoom;  // of the item's own camera
        std::size_t chars;
        bool rewrapped;
    };
    // Wide to Tall: limit = 864 / (zoom × 1.2), the zoom raised to 46 / (size × scale) and held
    // at most 1.45; the fake text is 0.5 × size × scale wide per character.
    const Case cases[] = {
        // Size 23 reads at 2, held to 1.45: limit 496.6.
        {"43 of size 23", 23, 1, 0, std::nullopt, 43, false},
        {"44 of size 23", 23, 1, 0, std::nullopt, 44, true},
        {"turned 1.5 degrees", 23, 1, 1.5f, std::nullopt, 44, false},
        {"turned -1 degree", 23, 1, -1, std::nullopt, 44, true},
        // Size 23 at scale 2 reads at 1: limit 720.
        {"31 at scale 2", 23, 2, 0, std::nullopt, 31, false},
        {"32 at scale 2", 23, 2, 0, std::nullopt, 32, true},
        // A camera at zoom 0.5 with size 100 (46 / 100 = 0.46 is lower): limit 1440.
        {"28 of 100 at zoom 0.5", 100, 1, 0, 0.5f, 28, false},
        {"29 of 100 at zoom 0.5", 100, 1, 0, 0.5f, 29, true},
        // A camera at zoom 3 is held to 1.45: limit 496.6.
        {"19 of 50 at zoom 3", 50, 1, 0, 3.0f, 19, false},
        {"20 of 50 at zoom 3", 50, 1, 0, 3.0f, 20, true},
        // A zoom that is no number reads as 46 / size.
        {"44 of 23 at zoom NaN", 23, 1, 0, NAN, 44, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element e = text_item({540, 540}, text_of(c.chars), c.size);
        e.scale = c.scale;
        e.rotation = c.rotation;
        // Without a zoom the item gets no camera at all, which is a different path from having a
        // camera whose zoom is NaN; both end at the zoom derived from the text size.
        if (c.zoom) e.camera = Camera{{540, 540}, *c.zoom};
        const Project r =
            reframe_project(project_of(Shape::Wide, {e}), Shape::Tall, fake_measure());
        EXPECT_EQ(text_of(r.elements[0]) != text_of(e), c.rewrapped);
    }
}

TEST(ReframeProject, RewrapGrowsDownAndMovesTheItemsBelow) {
    // Wide to Tall: 59 characters of size 23 (box 200.75..879.25 across, 288.5..311.5 down) wrap
    // at 43 characters into two lines 448.5 wide: the text grows 23 down.
    const Element text = text_item({540, 300}, text_of(59), 23);
    // others_pos follows the order of others, and the text itself is element 0, hence the index
    // shift by one in the checks below.
    struct Case {
        const char* name;
        std::vector<Element> others;
        Vec2 text_pos;
        std::vector<Vec2> others_pos;
    };
    // The top edge stays at 288.5 while the height goes from 23 to 46, so the centre drops 11.5 to
    // 311.5 and items below drop 23. In the aligned case the left edge 200.75 is kept, giving a
    // new centre of 200.75 + 224.25 = 425. In the last case the first box would reach down to 473,
    // into the second, which starts at 460 and lies right of the text, so it would not move away.
    const Case cases[] = {
        {"item below moves", {sized_item({540, 500}, 200, 100)}, {540, 311.5f}, {{540, 523}}},
        // A box whose left edge is within 6 units of the text's keeps the text's left edge.
        {"left edges aligned", {sized_item({302, 500}, 200, 100)}, {425, 311.5f}, {{302, 523}}},
        {"item beside stays", {sized_item({1500, 300}, 200, 100)}, {540, 311.5f}, {{1500, 300}}},
        // The item below would run into one beside the text: no re-wrap.
        {"moving into another",
         {sized_item({900, 400}, 200, 100), sized_item({990, 510}, 200, 100)},
         {540, 300},
         {{900, 400}, {990, 510}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> items{text};
        items.insert(items.end(), c.others.begin(), c.others.end());
        const Project r =
            reframe_project(project_of(Shape::Wide, items), Shape::Tall, fake_measure());
        // The expected height doubles as the flag: a text left at 300 was not wrapped and must
        // keep its exact string.
        const bool rewrapped = c.text_pos.y != 300;
        // Eight words and seven spaces make 39 characters; a ninth word would make 44, over the 43
        // that fit. The space at the break becomes the line break, which leaves 59 - 39 - 1 = 19
        // characters for the second line.
        EXPECT_EQ(text_of(r.elements[0]),
                  rewrapped ? text_of(4 * 8 + 7) + "\n" + text_of(19) : text_of(text));
        EXPECT_FLOAT_EQ(r.elements[0].pos.x, c.text_pos.x);
        EXPECT_FLOAT_EQ(r.elements[0].pos.y, c.text_pos.y);
        for (std::size_t i = 0; i < c.others_pos.size(); ++i) {
            EXPECT_EQ(r.elements[i + 1].pos, c.others_pos[i]) << i;
        }
    }
}

// A card item `w` × `h` at (960, 540) whose card holds a field that must come through unchanged.
Element card_item(std::string kind, float w, float h, float scale = 1.0f) {
    Element e;
    e.kind = Web{Card{.template_key = std::move(kind),
                      .fields = {{"title", "Sales"}, {"values", "a: 1\nb: 2"}},
                      .animate = true,
                      .font = "Clean"},
                 w, h, 25.0f, 25.0f};
    e.pos = {960, 540};
    // Scale multiplies the laid-out width: a card with w 1100 at scale 2 covers 2200 board units.
    e.scale = scale;
    return e;
}

const Web& web_of(const Element& e) {
    return std::get<Web>(e.kind);
}

TEST(ReframeProject, CardsWiderThanTheSafeWidthAreLaidOutNarrower) {
    struct Case {
        const char* name;
        Shape from, to;
        Element card;
        // This is the safe width divided by the scale: 864 / 2 = 432. At scale 8 that would be
        // 108, which is raised to 200, but a card already narrower than that keeps its 150. At
        // scale 0.5 the 1100 card covers 550 and fits, so it is left alone.
        float width;  // the refitted card's `w`
    };
    // Safe widths: Tall 864, Square 972, Wide 1920.
    const Case cases[] = {
        {"chart to tall", Shape::Wide, Shape::Tall, card_item("chart", 1100, 620), 864},
        {"table to square", Shape::Wide, Shape::Square, card_item("table", 1100, 500), 972},
        {"scaled card to tall", Shape::Wide, Shape::Tall, card_item("chart", 1100, 620, 2), 432},
        {"card that fits", Shape::Wide, Shape::Tall, card_item("stat", 800, 300), 800},
        {"card that fits scaled", Shape::Wide, Shape::Tall, card_item("chart", 1100, 620, 0.5f),
         1100},
        {"held at the least width", Shape::Wide, Shape::Tall, card_item("chart", 1100, 620, 8),
         200},
        {"never wider", Shape::Wide, Shape::Tall, card_item("chart", 150, 100, 8), 150},
        {"wider target", Shape::Tall, Shape::Wide, card_item("chart", 1500, 620), 1500},
        {"tall to square", Shape::Tall, Shape::Square, card_item("chart", 1500, 620), 972},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Project r = reframe_project(project_of(c.from, {c.card}), c.to, fake_measure());
        const Element& item = r.elements[0];
        EXPECT_EQ(web_of(item).w, c.width);
        Web rest = web_of(item);
        // Putting the old width back lets one comparison cover everything else in the card,
        // including its height and fields.
        rest.w = web_of(c.card).w;
        EXPECT_EQ(rest, web_of(c.card));
        EXPECT_EQ(item.scale, c.card.scale);
        EXPECT_EQ(item.pos, c.card.pos);
    }
}

TEST(ReframeProject, ACardNeverGrowsBackWhenTheShapeReturns) {
    const Project wide = project_of(Shape::Wide, {card_item("chart", 1100, 620)});
    const Project tall = reframe_project(wide, Shape::Tall, fake_measure());
    const Project back = reframe_project(tall, Shape::Wide, fake_measure());
    // The narrowed width of 864 is all the project remembers. It fits both Wide's 1920 and
    // Square's 972, so neither later refit has a reason to touch it.
    EXPECT_EQ(web_of(back.elements[0]).w, 864.0f);
    const Project square = reframe_project(back, Shape::Square, fake_measure());
    EXPECT_EQ(web_of(square.elements[0]).w, 864.0f);
}

// A Wide shot of three columns under one camera: two pictures with an item between them.
std::vector<Element> three_columns(Element middle) {
    // All three must carry exactly the same camera, since a shot is a run of equal ones. The
    // pictures cover 150..650 and 1270..1770 across, so the content's middle is (960, 540), where
    // the stack is centred too.
    const Camera camera{{960, 540}, 1};
    return {with_camera(sized_item({400, 540}, 500, 400), camera),
            with_camera(std::move(middle), camera),
            with_camera(sized_item({1520, 540}, 500, 400), camera)};
}

TEST(ReframeProject, RestackTurnsAnArrowBetweenColumns) {
    struct Case {
        std::string name;
        float rotation;
        Reveal reveal;
        float new_rotation;
        Reveal new_reveal;
    };
    // A turned arrow gains 90 degrees, so one that pointed across to the next column points down
    // to the next block. Its reveal turns along: FromRight becomes MoveIn and FromLeft becomes
    // SlideDown, while Draw has no direction to turn. An arrow already standing upright, or a
    // drawing without "arrow" in its name, keeps both.
    const Case cases[] = {
        {"arrow", 0, Reveal::FromRight, 90, Reveal::MoveIn},
        {"arrow", 30, Reveal::FromLeft, 120, Reveal::SlideDown},
        {"arrow", -20, Reveal::Draw, 70, Reveal::Draw},
        {"arrow", 90, Reveal::FromRight, 90, Reveal::FromRight},  // |sin| 1 is over 0.7
        {"curved arrow", 0, Reveal::FromLeft, 90, Reveal::SlideDown},
        // The drawing catalogue's names, in any case.
        {"Arrow", 0, Reveal::FromRight, 90, Reveal::MoveIn},
        {"Hand arrow", 30, Reveal::FromLeft, 120, Reveal::SlideDown},
        {"Cycle arrows", -20, Reveal::Draw, 70, Reveal::Draw},
        {"ARROW", 90, Reveal::FromLeft, 90, Reveal::FromLeft},
        {"star", 0, Reveal::FromRight, 0, Reveal::FromRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.rotation));
        const Project p =
            project_of(Shape::Wide, three_columns(arrow({960, 540}, c.name, c.rotation, c.reveal)));
        const Project r = reframe_project(p, Shape::Tall, fake_measure());
        // std::tie builds a tuple of references, so the three names refer to the elements in r
        // without copying them.
        const auto& [left, middle, right] = std::tie(r.elements[0], r.elements[1], r.elements[2]);
        EXPECT_FLOAT_EQ(middle.rotation, c.new_rotation);
        EXPECT_EQ(middle.reveal, c.new_reveal);
        // Stacked in play order down the middle of the old content, 70 units apart.
        EXPECT_EQ(middle.pos, (Vec2{960, 540}));
        EXPECT_EQ(left.pos.x, 960);
        EXPECT_EQ(right.pos.x, 960);
        // Asked of the same fake that reframe_project was given, so the expected positions hold
        // whatever height it reports for an arrow. The pictures add half their height, 200, and
        // the gap 70.
        const float middle_height = fake_measure()(p.elements[1]).h;
        EXPECT_NEAR(left.pos.y, 540 - middle_height / 2 - 70 - 200, 1e-3);
        EXPECT_NEAR(right.pos.y, 540 + middle_height / 2 + 70 + 200, 1e-3);
    }
}

TEST(ReframeProject, RestackNeedsColumnsRoomAndGain) {
    struct Case {
        const char* name;
        Shape target;
        std::vector<Element> before;  // items ahead of the shot
        std::vector<Element> shot;
        bool restacked;
    };
    const Camera camera{{960, 540}, 1};
    // Covers the same box as the item of the "extra" case, inside the old view, but leaves the
    // board before the shot begins.
    Element gone = sized_item({960, 900}, 200, 100);
    gone.exit = Exit::FadeOut;
    // Stacking is refused for different reasons here. In "one column" both pictures span
    // 160..1760, so there is nothing side by side. In "little gain" a block of 700 by 1500 would
    // become one of 300 by 3070.
    const Case cases[] = {
        {"three columns to tall", Shape::Tall, {}, three_columns(arrow({960, 540})), true},
        // Square counts the stack's height less: 0.931 against 1.1 × 0.556.
        {"three columns to square", Shape::Square, {}, three_columns(arrow({960, 540})), true},
        // An earlier item, still on the board inside the old view, is part of the shot.
        {"extra",
         Shape::Tall,
         {with_camera(sized_item({960, 900}, 200, 100), {{960, 900}, 2})},
         three_columns(arrow({960, 540})),
         false},
        // One that has faded out before the shot is not; the one after it is off to the side.
        {"extra gone",
         Shape::Tall,
         {gone, sized_item({5000, 540}, 200, 100)},
         three_columns(arrow({960, 540})),
         true},
        // An item on the board below the old view, where the stack would reach.
        {"obstacle",
         Shape::Tall,
         {sized_item({960, 1150}, 200, 100)},
         three_columns(arrow({960, 540})),
         false},
        {"one column",
         Shape::Tall,
         {},
         {with_camera(sized_item({960, 300}, 1600, 300), camera),
          with_camera(sized_item({960, 800}, 1600, 300), camera)},
         false},
        // Two tall columns stack into something no easier to fit.
        {"little gain",
         Shape::Tall,
         {},
         {with_camera(sized_item({800, 540}, 300, 1500), camera),
          with_camera(sized_item({1200, 540}, 300, 1500), camera)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> items = c.before;
        items.insert(items.end(), c.shot.begin(), c.shot.end());
        const Project r = reframe_project(project_of(Shape::Wide, items), c.target, fake_measure());
        // The shot's first item stands for the whole shot: the left picture would move from x 400
        // to 960, while a refused stack leaves its position exactly as it was.
        EXPECT_EQ(r.elements[c.before.size()].pos != c.shot.front().pos, c.restacked);
        // Items ahead of the shot must stay put whether or not it is stacked.
        for (std::size_t i = 0; i < c.before.size(); ++i)
            EXPECT_EQ(r.elements[i].pos, c.before[i].pos);
    }
}

TEST(ReframeProject, RestackPutsATitleRowOfTextsFirst) {
    struct Case {
        const char* name;
        // Both candidates measure 330 by 60, the text through 11 characters of 30 each, so the
        // kind of element alone decides between title and column.
        Element top;
        std::vector<std::size_t> order;  // top to bottom
        // Listed by element index, not by place in the stack. The blocks and gaps total 60 + 400 +
        // 400 + 140 = 1000, so the stack starts at 460 - 500 = -40. The title is then centred at
        // -10, the first picture at 90 + 200 = 290 and the second at 560 + 200 = 760.
        std::vector<float> y;
    };
    // A title 60 high above two pictures 400 high: blocks of 60, 400 and 400 with gaps of 70,
    // centred on the old content's middle (y 460).
    const Case cases[] = {
        {"text title", text_item({960, 150}, "Title words", 60), {0, 1, 2}, {-10, 290, 760}},
        // A picture on top is no title: it is a column between the other two.
        {"picture on top", sized_item({960, 150}, 330, 60), {1, 0, 2}, {460, 160, 760}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera{{960, 540}, 1};
        const Project p =
            project_of(Shape::Wide, {with_camera(c.top, camera),
                                     with_camera(sized_item({400, 600}, 500, 400), camera),
                                     with_camera(sized_item({1520, 600}, 500, 400), camera)});
        const Project r = reframe_project(p, Shape::Tall, fake_measure());
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(r.elements[i].pos.x, 960) << i;
            EXPECT_NEAR(r.elements[i].pos.y, c.y[i], 1e-3) << i;
        }
        EXPECT_LT(r.elements[c.order[0]].pos.y, r.elements[c.order[1]].pos.y);
        EXPECT_LT(r.elements[c.order[1]].pos.y, r.elements[c.order[2]].pos.y);
    }
}

TEST(ReframeProject, ShotsAreRunsOfEqualCameras) {
    struct Case {
        const char* name;
        Camera second;
        bool item_between;
        bool one_view;
    };
    const Camera camera{{960, 540}, 1};
    // Cameras are compared exactly: a zoom off by 0.01 or a centre off by half a unit already
    // starts a new shot.
    const Case cases[] = {
        {"equal cameras", camera, false, true},
        {"other zoom", {{960, 540}, 1.01f}, false, false},
        {"other centre", {{960, 540.5f}, 1}, false, false},
        {"item between", camera, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> items{with_camera(sized_item({800, 540}, 200, 100), camera)};
        // It has no camera of its own, so it breaks the run although the cameras on both sides are
        // equal.
        if (c.item_between) items.push_back(sized_item({5000, 5000}, 10, 10));
        items.push_back(with_camera(sized_item({1100, 540}, 200, 100), c.second));
        const Project r =
            reframe_project(project_of(Shape::Wide, items), Shape::Square, fake_measure());
        // One shot holds both pictures (700..1200) at 1.45 × the old zoom, centred between them.
        EXPECT_EQ(r.elements.front().camera == r.elements.back().camera, c.one_view);
        // Split into two shots, the first camera centres on its own picture at 800 instead of on
        // the pair.
        EXPECT_NEAR(r.elements.front().camera->center.x, c.one_view ? 950 : 800, 1e-3);
        if (c.item_between) {
            // Refitting must not give a camera to an item that had none.
            EXPECT_EQ(r.elements[1].camera, std::nullopt);
        }
    }
}

TEST(ReframeProject, EndCheckTradesTheZoomOutForHoldOnce) {
    struct Case {
        const char* name;
        bool zoom_out;
        float spread;
        bool new_zoom_out;
        float new_hold;
    };
    // At a spread of 2000 the content is 2200 across and the overview zoom 864 / (2200 × 1.15) =
    // 0.34 stays above 0.3, so the zoom-out is kept. When it is dropped, the hold grows by 1.5
    // from the default 2.0.
    const Case cases[] = {
        // 3200 units across give the Tall overview 864 / (3200 × 1.15) = 0.235, below 0.3.
        {"too wide", true, 3000, false, 3.5f},
        {"wide enough", true, 2000, true, 2.0f},
        {"no zoom-out", false, 3000, false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = project_of(
            Shape::Wide, {sized_item({0, 540}, 200, 100), sized_item({c.spread, 540}, 200, 100)});
        p.zoom_out_at_end = c.zoom_out;
        const Project tall = reframe_project(p, Shape::Tall, fake_measure());
        EXPECT_EQ(tall.zoom_out_at_end, c.new_zoom_out);
        EXPECT_FLOAT_EQ(tall.end_hold_secs, c.new_hold);
        // Square would fire too, but the copy no longer zooms out.
        const Project square = reframe_project(tall, Shape::Square, fake_measure());
        EXPECT_EQ(square.zoom_out_at_end, c.new_zoom_out);
        // A second trade would have raised the hold to 5.0.
        EXPECT_FLOAT_EQ(square.end_hold_secs, c.new_hold);
    }
}

TEST(ReframeProject, BrokenZoomsCountAsOne) {
    // A lone picture leaves the camera as the sole difference between runs, so any deviation from
    // the result for zoom 1 comes from the broken value.
    const auto refit = [](Camera camera) {
        const Project p =
            project_of(Shape::Wide, {with_camera(sized_item({960, 540}, 400, 300), camera)});
        return reframe_project(p, Shape::Tall, fake_measure());
    };
    const Project expected = refit({{960, 540}, 1});
    // 1e-38 is positive and finite, yet dividing a frame size by it overflows a float, so it
    // counts as broken too. The last entry pairs a good zoom with a centre that is no number.
    const Camera cases[] = {{{960, 540}, 0},  {{960, 540}, NAN},    {{960, 540}, INFINITY},
                            {{960, 540}, -2}, {{960, 540}, 1e-38f}, {{NAN, NAN}, 1}};
    for (const Camera& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.center.x << ", " << c.center.y << " at " << c.zoom);
        const Project r = refit(c);
        // Checked ahead of the comparison because NaN never equals itself: a leftover NaN would
        // otherwise show up just as an unexplained mismatch.
        EXPECT_TRUE(all_finite(r));
        EXPECT_EQ(r, expected);
    }
}

TEST(ReframeProject, SizesThatAreNoNumbersCountAsNone) {
    const float cases[] = {NAN, INFINITY, -INFINITY};
    for (const float bad : cases) {
        SCOPED_TRACE(bad);
        // Spoils the size of texts alone; the arrow and the picture in the same shot keep usable
        // sizes, so the bad value has to be kept out of sums shared with good ones.
        const ItemMeasure measure = [&](const Element& e) {
            return std::holds_alternative<Text>(e.kind) ? Size{bad, bad} : fake_measure()(e);
        };
        const Camera camera{{960, 540}, 1};
        const Project p =
            project_of(Shape::Wide, {with_camera(text_item({200, 300}, text_of(90), 23), camera),
                                     with_camera(arrow({960, 540}), camera),
                                     with_camera(sized_item({1500, 540}, 500, 400), camera)});
        const Project r = reframe_project(p, Shape::Tall, measure);
        EXPECT_TRUE(all_finite(r));
        // At its true size this text would be wrapped for Tall. Without a usable width there is
        // nothing to compare with the limit, so the string must stay as it is.
        EXPECT_EQ(text_of(r.elements[0]), text_of(p.elements[0]));
    }
}

// Random layouts: texts, drawings (some arrows) and pictures anywhere, runs of items sharing a
// camera, cameras with odd zooms, leaving and staying items.
Project random_project(std::mt19937& rng) {
    // Both helpers draw from the caller's generator, so adding, removing or reordering a call
    // changes all layouts that follow it in the test.
    const auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Project p = new_project();
    p.shape = static_cast<Shape>(pick(3));
    p.captions = pick(2) == 0;
    p.zoom_out_at_end = pick(2) == 0;
    p.end_hold_secs = uniform(0, 5);
    // Gives 0 to 10 elements, so empty projects are covered as well.
    const int count = pick(11);
    // Lives outside the loop so that later items can repeat it exactly, which is what forms a shot
    // of several items.
    std::optional<Camera> camera;
    for (int i = 0; i < count; ++i) {
        Element e;
        switch (pick(4)) {
            case 0: {
                std::string text = pick(3) == 0 ? "- " : "";
                for (int w = 1 + pick(14); w > 0; --w) {
                    text += std::string(1 + pick(9), static_cast<char>('a' + pick(26)));
                    // Some texts thus come with line breaks of their own, and each ends in a space
                    // or a break.
                    text += pick(8) == 0 ? "\n" : " ";
                }
                e.kind = Text{text, uniform(5, 90), "Clean"};
                break;
            }
            case 1: {
                const char* names[] = {"arrow", "left arrow", "Arrow", "cat"};
                e.kind = Drawing{names[pick(4)]};
                break;
            }
            default:
                // One width in eight and one height in eight is zero, which gives pictures without
                // area.
                e.kind = Image{"picture.png", pick(8) == 0 ? 0 : uniform(1, 1200),
                               pick(8) == 0 ? 0 : uniform(1, 1200)};
        }
        e.pos = {uniform(-800, 2800), uniform(-800, 2800)};
        const float scales[] = {1, 1, 1, 0.5f, 2, 0};
        e.scale = scales[pick(6)];
        // The random angle is drawn while the array is built, even when another entry is picked,
        // so the number of draws does not depend on the choice. The zooms below work the same way.
        const float rotations[] = {0, 0, 0, -1, 1.5f, 30, 90, uniform(-180, 180)};
        e.rotation = rotations[pick(8)];
        e.reveal = static_cast<Reveal>(pick(static_cast<int>(enum_count<Reveal>)));
        e.exit =
            pick(5) < 3 ? Exit::Stay : static_cast<Exit>(pick(static_cast<int>(enum_count<Exit>)));
        e.move_secs = uniform(0, 1.5f);
        e.draw_secs = uniform(0, 3);
        e.pause_secs = uniform(0, 1.2f);
        // Three in ten items go without a camera and end the run. Four in ten repeat the last
        // camera if there is one; the others, or those four when there is none, start a new one.
        const int camera_choice = pick(10);
        if (camera_choice < 3) {
            camera.reset();
        } else if (camera_choice < 7 && camera) {
            e.camera = camera;
        } else {
            // Four of the six entries are zero, negative, infinite or tiny, so degenerate cameras
            // are common here.
            const float zooms[] = {uniform(0.2f, 3), uniform(0.2f, 3), 0, -1, INFINITY, 1e-3f};
            camera = Camera{{uniform(-500, 2500), uniform(-500, 2500)}, zooms[pick(6)]};
            e.camera = camera;
        }
        e.id = static_cast<uint64_t>(i) + 1;
        p.elements.push_back(std::move(e));
    }
    p.next_id = p.elements.size() + 1;
    return p;
}

TEST(ReframeProject, AnyProjectRefitsSoundly) {
    // The fixed seed makes a failing round come back on the next run, and the trace names it.
    std::mt19937 rng(20240605);
    const ItemMeasure measure = fake_measure();
    for (int round = 0; round < 400; ++round) {
        const Project p = random_project(rng);
        const Project before = p;
        // Adds 1 in even rounds and 2 in odd ones, modulo 3, so the target is never the project's
        // own shape and both others get their turn.
        const auto target = static_cast<Shape>((static_cast<int>(p.shape) + 1 + round % 2) % 3);
        SCOPED_TRACE("round " + std::to_string(round));
        const Project r = reframe_project(p, target, measure);

        EXPECT_EQ(p, before);
        EXPECT_TRUE(all_finite(r));
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(r.elements.size(), p.elements.size());
        // Each project runs on its own clock, carried from step to step, so a lasting shift in one
        // item's timing also shows in the items after it.
        float start = 0;
        float refit_start = 0;
        for (std::size_t i = 0; i < p.elements.size(); ++i) {
            const Element& a = p.elements[i];
            const Element& b = r.elements[i];
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.camera.has_value(), a.camera.has_value());
            EXPECT_EQ(b.scale, a.scale);
            EXPECT_EQ(b.draw_secs, a.draw_secs);
            EXPECT_EQ(b.exit, a.exit);
            EXPECT_EQ(b.kind.index(), a.kind.index());
            // Time moves only from a pause to the next move: every reveal keeps its start.
            const StepTimes ta = step_times_from(start, a);
            const StepTimes tb = step_times_from(refit_start, b);
            EXPECT_NEAR(tb.draw_start, ta.draw_start, 1e-3f);
            start = ta.step_end;
            refit_start = tb.step_end;
        }
        // Copies back the fields a refit may change and compares the rest, so a change to any
        // other project field fails here without being listed.
        Project rest = r;
        rest.shape = p.shape;
        rest.zoom_out_at_end = p.zoom_out_at_end;
        rest.end_hold_secs = p.end_hold_secs;
        rest.elements = p.elements;
        EXPECT_EQ(rest, p);

        // Refitting to the shape just reached must be a no-op for random layouts too.
        EXPECT_EQ(reframe_project(r, target, measure), r);
        // Saving and loading must give back an equal project, so a refit may not produce values
        // the file format rejects or alters. The asserts come first because json and back are
        // dereferenced afterwards.
        const auto json = project_to_json(r);
        ASSERT_TRUE(json.has_value()) << json.error();
        const auto back = project_from_json(*json);
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, r);
    }
}

}  // namespace
}  // namespace tav
