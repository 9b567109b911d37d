/*
 * Runs the add_slide tool through the dispatcher and checks the board it leaves behind: positions,
 * fonts, timings, colours, cameras, ids, and the reply naming the new items and their camera. The
 * tests build a project, open a session on it, call the tool, then read session.project.elements,
 * where a slide's title comes first, its bullets next and its drawing last. That order is what the
 * item indices rest on throughout. Later tests cover placement beside existing items, the tall
 * layout, auto_layout moving a slide as one block, notes and narration, and calls that must change
 * nothing.
 */
#include "mcp/tools/slide_builder.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "base/vec2_ops.h"
#include "library/drawing_library.h"
#include "mcp/tools/item_sizes.h"
#include "model/board_width.h"
#include "model/shape_word.h"
#include "model/shot_fit.h"
#include "model/text_wrap.h"
#include "platform/unicode.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Absorbs float rounding in positions worked out from sizes, sums or quotients, such as an edge
// taken from a centre and half a width.
constexpr float tolerance = 0.01f;
// The two inks a slide can take. The tests expect the dark one on a new project's board and the
// light one on the board of three_item_project.
const Rgb ink_on_light_board{34, 34, 40};
const Rgb ink_on_dark_board{245, 245, 240};

class SlideBuilderTest : public test::AgentSessionTest {
  protected:
    // A session on `project`, saved at work/talk.tavrodoc.
    McpSession session_with(const Project& project) { return test::session_on_file(talk, project); }

    // Only the shape differs from a new project, so the board is empty and a slide's item indices
    // start at 0.
    McpSession session_of_shape(Shape shape) {
        Project project = new_project();
        project.shape = shape;
        return session_with(project);
    }

    // add_slide through the dispatcher, which must succeed.
    static json add_slide(McpSession& session, const json& args) {
        const ToolResult reply = call_tool(session, "add_slide", args);
        // An EXPECT because gtest's ASSERT macros return void and cannot stand in a function that
        // returns a value. The streamed text is evaluated only on failure, so error() is not read
        // from a successful reply. A failed call hands back a null json and the test goes on.
        EXPECT_TRUE(reply.has_value()) << args.dump() << ": " << reply.error();
        return reply.value_or(json());
    }

    // `work` belongs to the base fixture, which is constructed before this member, so the
    // initializer can read it.
    fs::path talk = work / "talk.tavrodoc";
};

// An item's pos is its centre, so half of its size on the board leads to an edge. For a centre at
// 100 and a width of 220 the left edge is 100 - 110 = -10.
float left_edge(const Element& item) {
    return item.pos.x - element_board_size(item).w / 2.0f;
}

// Board y grows downwards, so the top edge is the smaller value.
float top_edge(const Element& item) {
    return item.pos.y - element_board_size(item).h / 2.0f;
}

float bottom_edge(const Element& item) {
    return item.pos.y + element_board_size(item).h / 2.0f;
}

// std::get throws std::bad_variant_access when the item is not a Text, which fails the test
// instead of reading a wrong kind. The reference points into `item` and must not outlive it.
const Text& text_of(const Element& item) {
    return std::get<Text>(item.kind);
}

TEST_F(SlideBuilderTest, AnEmptyWideBoardGetsTheSlideAtTheOrigin) {
    McpSession session = session_of_shape(Shape::Wide);
    const json reply = add_slide(session, {{"title", "Why leaves fall"}, {"bullets", {"a", "b"}}});
    // The slide is centred on the origin because nothing is on the board yet. Comparing the whole
    // reply also proves that no key is added and that the notes are an empty list, not left out.
    EXPECT_EQ(reply, json::parse(R"({"camera": {"x": 0, "y": 0, "zoom": 1}, "notes": [],
                                     "slide_items": [0, 1, 2]})"));

    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 3u);
    const Element& title = items[0];
    EXPECT_EQ(text_of(title), (Text{"Why leaves fall", 84.0f, "Clean"}));
    // Texts are lined up by their left edge, not their centre, so pos.x depends on the measured
    // width of the words and only the edge can be given as a number.
    EXPECT_NEAR(left_edge(title), -380.0f, tolerance);
    EXPECT_EQ(title.pos.y, -330.0f);
    EXPECT_EQ(title.reveal, Reveal::Typewriter);
    EXPECT_EQ(title.emphasis, Emphasis::Underline);
    EXPECT_EQ(title.move_secs, 1.0f);
    // The title keeps the drawing time any new text of the same kind gets. The comparison item is
    // made from a scratch project so that the session's project, whose next_id is checked below,
    // is left alone.
    Project scratch = new_project();
    EXPECT_EQ(title.draw_secs, new_element(scratch, title.kind, {}).draw_secs);

    const std::string bullet_texts[] = {"\u2022  a", "\u2022  b"};
    for (std::size_t i = 1; i < 3; ++i) {
        const Element& bullet = items[i];
        EXPECT_EQ(text_of(bullet), (Text{bullet_texts[i - 1], 50.0f, "Clean"})) << i;
        EXPECT_NEAR(left_edge(bullet), -380.0f, tolerance) << i;
        EXPECT_EQ(bullet.reveal, Reveal::WordByWord) << i;
        EXPECT_EQ(bullet.emphasis, Emphasis::None) << i;
        // The camera moves once per slide, on the title (1 second). The bullets share its camera
        // and so take no time to move.
        EXPECT_EQ(bullet.move_secs, 0.0f) << i;
    }
    EXPECT_EQ(items[1].pos.y, -170.0f);
    EXPECT_EQ(items[2].pos.y, -50.0f);
    for (const Element& item : items) {
        EXPECT_EQ(item.camera, (Camera{{0.0f, 0.0f}, 1.0f}));
        EXPECT_EQ(item.color, ink_on_light_board);
        EXPECT_EQ(item.pause_secs, 0.6f);
        EXPECT_FALSE(item.narration.has_value());
    }
    // The three items took ids 1, 2 and 3. Ids start at 1 while slide_items holds indices, which
    // start at 0.
    EXPECT_EQ(session.project.next_id, 4u);
    test::expect_saved(session);
}

TEST_F(SlideBuilderTest, ADrawingStandsRightOfTheTextColumn) {
    McpSession session = session_of_shape(Shape::Wide);
    // The drawing's name is given in odd case on purpose: it must be matched without regard to
    // case and stored as the library spells it, "Light bulb".
    const json reply =
        add_slide(session, {{"title", "Ideas"}, {"bullets", {"one"}}, {"drawing", "light BULB"}});
    EXPECT_EQ(reply["slide_items"], json::parse("[0, 1, 2]"));
    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 3u);
    // A drawing shifts the text column 300 to the left, from -380 to -680, to make room for itself
    // at x = 560.
    EXPECT_NEAR(left_edge(items[0]), -680.0f, tolerance);
    EXPECT_NEAR(left_edge(items[1]), -680.0f, tolerance);
    const Element& drawing = items[2];
    EXPECT_EQ(drawing.kind, Kind(Drawing{"Light bulb"}));
    EXPECT_EQ(drawing.pos, (Vec2{560.0f, 60.0f}));
    EXPECT_EQ(drawing.scale, 2.0f);
    EXPECT_EQ(drawing.move_secs, 0.0f);
    EXPECT_EQ(drawing.reveal, Reveal::Draw);
    EXPECT_EQ(drawing.draw_secs, 2.5f);
    EXPECT_EQ(drawing.camera, (Camera{{0.0f, 0.0f}, 1.0f}));

    // Without a drawing the column stays put.
    McpSession plain = session_of_shape(Shape::Wide);
    add_slide(plain, {{"title", "Ideas"}});
    ASSERT_EQ(plain.project.elements.size(), 1u);
    EXPECT_NEAR(left_edge(plain.project.elements[0]), -380.0f, tolerance);
    EXPECT_EQ(text_of(plain.project.elements[0]).font, "Clean");
}

// The expected rows fit a step of 520 / n that is capped at 120, starting at y = -170. Five
// bullets give 520 / 5 = 104 and eight give 520 / 8 = 65, while the two bullets of the first test
// would get 260 and stay at 120.
TEST_F(SlideBuilderTest, BulletRowsShareTheirSpaceByTheListsLength) {
    struct Case {
        const char* bullets;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {R"(["a", "b", "c", "d", "e"])", {-170.0f, -66.0f, 38.0f, 142.0f, 246.0f}},
        {R"(["a", "b", "c", "d", "e", "f", "g", "h"])",
         {-170.0f, -105.0f, -40.0f, 25.0f, 90.0f, 155.0f, 220.0f, 285.0f}},
    };
    for (const Case& c : cases) {
        McpSession session = session_of_shape(Shape::Wide);
        add_slide(session, {{"title", "T"}, {"bullets", json::parse(c.bullets)}});
        const std::vector<Element>& items = session.project.elements;
        // The title is item 0, so there is one item more than rows and row i is item i + 1. The
        // count is asserted first because the loop indexes by it.
        ASSERT_EQ(items.size(), c.ys.size() + 1) << c.bullets;
        for (std::size_t i = 0; i < c.ys.size(); ++i)
            EXPECT_NEAR(items[i + 1].pos.y, c.ys[i], tolerance) << c.bullets << " row " << i;
    }
}

TEST_F(SlideBuilderTest, ABulletDrawsForAQuarterSecondAWord) {
    McpSession session = session_of_shape(Shape::Wide);
    const std::string twenty_words =
        "one two three four five six seven eight nine ten "
        "one two three four five six seven eight nine ten";
    // Six words between spaces of other scripts; the prefix is no word.
    add_slide(session,
              {{"title", "T"},
               {"bullets", {"one two\u3000three\tfour\u00a0five  six", "word", twenty_words, ""}}});
    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 5u);
    // Six words at 0.25 s make 1.5 s. The result is held between 0.8 and 4 s: one word would give
    // 0.25 and gets 0.8, twenty would give 5 and get 4, and an empty bullet also gets 0.8.
    EXPECT_FLOAT_EQ(items[1].draw_secs, 1.5f);
    EXPECT_FLOAT_EQ(items[2].draw_secs, 0.8f);
    EXPECT_FLOAT_EQ(items[3].draw_secs, 4.0f);
    EXPECT_FLOAT_EQ(items[4].draw_secs, 0.8f);
    // An empty bullet is not dropped: it keeps its row and shows the prefix alone.
    EXPECT_EQ(text_of(items[4]).text, "\u2022  ");
}

TEST_F(SlideBuilderTest, ASecondSlideStandsRightOfEverythingOnTheBoard) {
    // The board's rightmost edge is its chart card's: 300 + 1100 / 2. Its board is dark.
    McpSession session = session_with(test::three_item_project());
    const json first = add_slide(session, {{"title", "First"}, {"drawing", "Sun"}});
    // The new centre is the rightmost edge, plus half a wide board, plus a gap of 200: 850 + 960 +
    // 200 = 2010.
    EXPECT_EQ(first["camera"], json::parse(R"({"x": 2010, "y": 0, "zoom": 1})"));
    EXPECT_EQ(first["slide_items"], json::parse("[3, 4]"));
    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 5u);
    // The drawing keeps its offset of 560 from the slide's centre: 2010 + 560 = 2570.
    EXPECT_EQ(items[4].pos, (Vec2{2570.0f, 60.0f}));
    EXPECT_EQ(items[3].color, ink_on_dark_board);
    EXPECT_EQ(items[4].color, ink_on_dark_board);
    // Ink follows the board, but the fill is a colour of its own that does not turn light with it.
    EXPECT_EQ(items[4].fill, (Rgb{255, 196, 61}));

    // The first slide's drawing, 220 × 2 wide, is now the rightmost item.
    const json second = add_slide(session, {{"title", "Second"}});
    const float right = 2570.0f + 220.0f;
    // 2790 + 960 + 200 = 3950, so the second slide is measured from the first one's drawing and
    // not from the chart card.
    EXPECT_EQ(second["camera"]["x"], right + 960.0f + 200.0f);
    EXPECT_EQ(second["slide_items"], json::parse("[5]"));
    // Item 5 is the sixth on the board and has id 6, so ids carry on from the project's existing
    // items without a gap.
    EXPECT_EQ(session.project.elements[5].id, 6u);
    test::expect_saved(session);
}

TEST_F(SlideBuilderTest, ATallSlideIsOneColumnFramedByTheRefit) {
    // An item whose right edge is at 210 puts the slide's centre at 210 + 540 + 200.
    Project project = new_project();
    project.shape = Shape::Tall;
    // The star is 220 wide at scale 1, so centred at x = 100 it ends at 100 + 110 = 210. It also
    // takes index 0, which moves the slide's items to 1 to 5.
    project.elements.push_back(new_element(project, Drawing{"Star"}, {100.0f, 0.0f}));
    McpSession session = session_with(project);
    const float cx = 950.0f;

    const json reply =
        add_slide(session, {{"title", "Why the leaves of trees change colour"},
                            {"bullets",
                             {"Chlorophyll breaks down in the cold", "Yellow was there all along",
                              "Red pigments are made fresh"}},
                            {"drawing", "Sun"}});
    EXPECT_EQ(reply["slide_items"], json::parse("[1, 2, 3, 4, 5]"));
    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 6u);

    // Lines wrapped for a phone: the title at 16 characters, the bullets at 24.
    for (std::size_t i = 1; i < 5; ++i) {
        const std::string& text = text_of(items[i]).text;
        EXPECT_NE(text.find('\n'), std::string::npos) << text;
        for (std::string_view line : text_lines(text)) {
            std::string_view words = trim(line);
            // The limit counts the words without the bullet, whose character takes 3 bytes in
            // UTF-8. The outer trim removes any spaces that indent a line, the inner one those
            // that follow the bullet.
            if (words.starts_with("\u2022")) words = trim(words.substr(3));
            EXPECT_LE(char_count(words), i == 1 ? 16u : 24u) << text;
        }
    }
    EXPECT_TRUE(text_of(items[2]).text.starts_with("\u2022  Chlorophyll"));

    // One column centred on (cx, 0), 56 apart, texts flush left and the drawing centred.
    const float column_left = left_edge(items[1]);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_NEAR(left_edge(items[i]), column_left, tolerance) << i;
    EXPECT_EQ(items[5].pos.x, cx);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_NEAR(top_edge(items[i + 1]) - bottom_edge(items[i]), 56.0f, tolerance) << i;
    // Top and bottom edges that cancel out mean the column is centred on y = 0, whatever heights
    // its texts were measured at.
    EXPECT_NEAR(top_edge(items[1]) + bottom_edge(items[5]), 0.0f, tolerance);
    // The widest item sets the column's width, and the column as a whole is centred on cx. The
    // texts start at its left edge, while the drawing sits on the centre line.
    float column_w = 0.0f;
    for (std::size_t i = 1; i < 6; ++i)
        column_w = std::max(column_w, element_board_size(items[i]).w);
    EXPECT_NEAR(column_left, cx - column_w / 2.0f, tolerance);

    // The refit gave every item of the slide its own camera; the reply names the title's.
    ASSERT_TRUE(items[1].camera.has_value());
    const Camera camera = *items[1].camera;
    EXPECT_EQ(reply["camera"],
              json({{"x", camera.center.x}, {"y", camera.center.y}, {"zoom", camera.zoom}}));
    // The camera must differ from the plain one at the slide's centre with zoom 1, which is what a
    // wide slide gets. Otherwise the refit would not have run.
    EXPECT_NE(camera, (Camera{{cx, 0.0f}, 1.0f}));
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_TRUE(items[i].camera.has_value()) << i;
    // The star was on the board before the slide and must come through without a camera.
    EXPECT_FALSE(items[0].camera.has_value());
    test::expect_saved(session);
}

// auto_layout moves a slide whole: its items keep their places in it and share the camera that
// shows them all, and the loose items, which lose their cameras as before, stay out of its frame.
TEST_F(SlideBuilderTest, AutoLayoutKeepsASlideWhole) {
    for (const Shape shape : all_shapes) {
        Project project = new_project();
        project.shape = shape;
        project.elements.push_back(new_element(project, Drawing{"Star"}, {0.0f, 0.0f}));
        // This loose item starts with a camera of its own, so the test can tell that auto_layout
        // clears it and not merely that none was ever set.
        Element framed = new_element(project, Drawing{"Key"}, {400.0f, 0.0f});
        framed.camera = Camera{{400.0f, 0.0f}, 1.2f};
        project.elements.push_back(framed);
        McpSession session = session_with(project);
        add_slide(session, {{"title", "Why leaves fall"},
                            {"bullets", {"Days grow short", "Trees save water"}},
                            {"drawing", "Sun"}});
        // A copy, since the call below changes the session's items and the checks compare each one
        // with where it stood.
        const std::vector<Element> before = session.project.elements;
        ASSERT_EQ(before.size(), 6u);

        const ToolResult reply = call_tool(session, "auto_layout", json::object());
        ASSERT_TRUE(reply.has_value()) << reply.error();
        const std::vector<Element>& items = session.project.elements;
        const std::string name(shape_word(shape));
        ASSERT_TRUE(items[2].camera.has_value()) << name;
        const Camera camera = *items[2].camera;
        // Half of the board area the camera shows. Zoom divides it: at zoom 2 the frame is half as
        // wide and half as high as at zoom 1.
        const float hw = board_width(shape) / (2.0f * camera.zoom);
        const float hh = board_height(shape) / (2.0f * camera.zoom);
        const BoardRect frame{camera.center.x - hw, camera.center.y - hh, camera.center.x + hw,
                              camera.center.y + hh};
        const Vec2 moved = items[2].pos - before[2].pos;
        // Without a real move the checks that everything moved by the same amount would pass on a
        // layout that did nothing.
        EXPECT_GT(length(moved), 1.0f) << name;
        // The camera must travel by the same vector as the title, so the slide looks the same on
        // screen after the move.
        EXPECT_NEAR(length(camera.center - before[2].camera->center - moved), 0.0f, tolerance)
            << name;
        for (std::size_t i = 2; i < 6; ++i) {
            EXPECT_EQ(items[i].camera, camera) << name << " item " << i;
            EXPECT_NEAR(length(items[i].pos - before[i].pos - moved), 0.0f, tolerance)
                << name << " item " << i;
            const BoardRect box = item_box(items[i], element_board_size(items[i]));
            EXPECT_TRUE(box.min_x >= frame.min_x && box.max_x <= frame.max_x &&
                        box.min_y >= frame.min_y && box.max_y <= frame.max_y)
                << name << " item " << i;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_FALSE(items[i].camera.has_value()) << name << " item " << i;
            EXPECT_FALSE(overlaps(item_box(items[i], element_board_size(items[i])), frame))
                << name << " item " << i;
        }
    }
}

// The title speaks the narration, with the computer voice (Debian's espeak-ng) when no model is
// installed.
TEST_F(SlideBuilderTest, TheFontNoteComesBeforeTheVoiceOverNote) {
    // PATH is narrowed to two system directories, so a program elsewhere on the developer's own
    // PATH cannot change which voice speaks.
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");
    McpSession session = session_of_shape(Shape::Square);
    const json reply = add_slide(
        session, {{"title", "T"}, {"bullets", {"b"}}, {"font", "Missing"}, {"narration", "Hi"}});
    const std::vector<Element>& items = session.project.elements;
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(items[0].narration.has_value());
    const Narration& narration = *items[0].narration;
    // The length of the recording depends on the voice, so the actual value is put into the
    // expected one. That makes the comparison blind to secs, and the next check asks for it to be
    // above zero.
    EXPECT_EQ(narration, (Narration{"Hi", "system", "default",
                                    (work / "talk media" / "narration-1.wav").string(),
                                    narration.secs, 0.0f}));
    EXPECT_GT(narration.secs, 0.0f);
    EXPECT_EQ(reply["notes"],
              json({"Font 'Missing': Google Fonts has no font called \"Missing\". The default "
                    "font will be used.",
                    fmt::format("Narration made with system ({:.1f} s).", narration.secs)}));
    EXPECT_FALSE(items[1].narration.has_value());
    // A font that cannot be found is reported in the notes but still stored on the title and the
    // bullet alike.
    for (const Element& item : items)
        EXPECT_EQ(text_of(item).font, "Missing");
    test::expect_saved(session);
}

TEST_F(SlideBuilderTest, AFailedSlideLeavesTheSessionAsItWas) {
    struct Case {
        const char* args;
        std::string answer;
    };
    // Arguments that are not an object get the same answer as a missing title. The unknown
    // drawing's message is taken from the library itself, so the two cannot drift apart.
    const Case cases[] = {
        {"[1]", "title is required"},
        {R"({"bullets": ["a"]})", "title is required"},
        {R"({"title": 5})", "title must be text."},
        // Found after the title and bullets were made: they go too.
        {R"({"title": "T", "bullets": ["a"], "drawing": "Unicorn"})",
         drawing_named("Unicorn").error()},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh session, so something left behind by one cannot hide or cause a
        // failure in the next.
        McpSession session = session_with(test::three_item_project());
        const ToolResult reply = test::call_with(session, "add_slide", c.args);
        ASSERT_FALSE(reply.has_value()) << c.args;
        EXPECT_EQ(reply.error(), c.answer) << c.args;
        EXPECT_EQ(session.project, test::three_item_project()) << c.args;
        test::expect_saved(session);
    }

    // A save that fails keeps the slide out of the session too.
    McpSession session = session_with(test::three_item_project());
    // The path is changed only after the session has been set up on a valid file, so it is the
    // tool's own save that fails. The folder must not be created to make the save work.
    session.path = work / "missing" / "talk.tavrodoc";
    const ToolResult reply = test::call_with(session, "add_slide", R"({"title": "T"})");
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), "No such file or directory (os error 2)");
    EXPECT_EQ(session.project, test::three_item_project());
    EXPECT_FALSE(fs::exists(work / "missing"));
}

}  // namespace
}  // namespace tav
