/*
 * Checks how a JSON object of arguments changes one item in a list, and how a project is laid out
 * again for another shape using measured fonts. Most tests are tables of rows run by expect_rows,
 * which applies each row to a fresh sample and compares the entire list, so a change to a
 * neighbouring item or an unrelated field also fails. Values of the wrong type are mostly ignored,
 * while unknown words and unreadable colours give a message. The last test runs on its own thread
 * because the font context and its build count belong to the thread.
 */
#include "mcp/tools/item_args.h"

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "mcp/tools/item_sizes.h"
#include "model/reframe.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

using nlohmann::json;
using Notes = std::vector<std::string>;

// A drawing, a text, a picture and a card, each at (0, 40).
std::vector<Element> sample_items() {
    // Starts from a new project on each call, so two calls give equal items. expect_rows depends
    // on that when it changes one copy by the tool and the other by hand.
    Project project = new_project();
    std::vector<Element> items;
    items.push_back(new_element(project, Drawing{"Star"}, {0.0f, 40.0f}));
    items.push_back(new_element(project, Text{"Hello", 40.0f, "Clean"}, {0.0f, 40.0f}));
    items.push_back(new_element(project, Image{"a.png", 300.0f, 200.0f}, {0.0f, 40.0f}));
    Web web;
    web.card.template_key = "stat";
    items.push_back(new_element(project, web, {0.0f, 40.0f}));
    // These values differ from the item's position and from a zoom of 1, so a row shows whether a
    // new camera starts from the item or keeps parts of the old one.
    items[0].camera = Camera{{5.0f, 6.0f}, 2.0f};
    return items;
}

// The values are indexes into sample_items, so their order must match the order of the pushes
// there. The enum is unscoped so that a value can be used directly as an index.
enum Item : std::size_t { drawing, text, image, card };

// One call on one item of the sample: what it stores, or the message it fails with.
struct Row {
    // Rows hold plain pointers, so a message built at run time must be kept in a string that
    // outlives the table.
    const char* args;
    Item item;
    void (*change)(Element&);  // what the item becomes; null when the call fails
    const char* error = nullptr;
};

// Runs each row on its own pair of samples, so no row sees another's changes. A wrong outcome
// trips an ASSERT, which returns from this function and skips the remaining rows, while a wrong
// value is reported and the loop goes on.
void expect_rows(std::span<const Row> rows) {
    for (const Row& row : rows) {
        std::vector<Element> items = sample_items();
        std::vector<Element> expected = sample_items();
        const auto result = apply_item_args(items, row.item, json::parse(row.args));
        // Applied to failing rows too, because a call that fails part way keeps the changes it
        // made before the failing key.
        if (row.change != nullptr) row.change(expected[row.item]);
        if (row.error == nullptr) {
            ASSERT_TRUE(result.has_value()) << row.args << ": " << result.error();
            // Success here also means no notes, so a row whose font choice gives a note does not
            // belong in these tables.
            EXPECT_EQ(*result, Notes{}) << row.args;
        } else {
            ASSERT_FALSE(result.has_value()) << row.args;
            EXPECT_EQ(result.error(), row.error) << row.args;
        }
        EXPECT_EQ(items, expected) << row.args;
    }
}

// For rows that must leave the item as it was, whether the value is ignored or refused.
void same(Element&) {}

// Numbers are stored as given (call_tool holds them to their schemas' ranges first); only the
// angles are wrapped.
TEST(ApplyItemArgs, NumbersAsGivenAnglesWrapped) {
    // Rotation wraps into -180 up to but not including 180: 190 - 360 = -170, and 540 - 720 =
    // -180. The exit angle wraps into 0 up to but not including 360: -90 + 360 = 270, and 725 -
    // 720 = 5. Numbers sent as text are ignored, and so are keys that do not fit the item's kind,
    // such as a size for a picture.
    const Row rows[] = {
        {R"({"x": 100.7, "y": -20})", drawing,
         [](Element& e) {
             e.pos = {100.7f, -20.0f};
         }},
        {R"({"x": "100"})", drawing, same},
        {R"({"scale": 0})", drawing, [](Element& e) { e.scale = 0.0f; }},
        {R"({"scale": 100})", drawing, [](Element& e) { e.scale = 100.0f; }},
        {R"({"scale": -3})", drawing, [](Element& e) { e.scale = -3.0f; }},
        {R"({"scale": "2"})", drawing, same},
        {R"({"rotation": 190})", drawing, [](Element& e) { e.rotation = -170.0f; }},
        {R"({"rotation": 180})", drawing, [](Element& e) { e.rotation = -180.0f; }},
        {R"({"rotation": -180})", drawing, [](Element& e) { e.rotation = -180.0f; }},
        {R"({"rotation": 540})", drawing, [](Element& e) { e.rotation = -180.0f; }},
        {R"({"rotation": -190})", drawing, [](Element& e) { e.rotation = 170.0f; }},
        {R"({"rotation": 270})", drawing, [](Element& e) { e.rotation = -90.0f; }},
        {R"({"exit_angle": -90})", drawing, [](Element& e) { e.exit_angle = 270.0f; }},
        {R"({"exit_angle": 360})", drawing, [](Element& e) { e.exit_angle = 0.0f; }},
        {R"({"exit_angle": 720})", drawing, [](Element& e) { e.exit_angle = 0.0f; }},
        {R"({"exit_angle": 725})", drawing, [](Element& e) { e.exit_angle = 5.0f; }},
        {R"({"draw_secs": -2})", drawing, [](Element& e) { e.draw_secs = -2.0f; }},
        // A pause given is one chosen on purpose.
        {R"({"pause_secs": 1000})", drawing,
         [](Element& e) {
             e.pause_secs = 1000.0f;
             // Giving pause_secs also sets this flag, so the two fields have to change together.
             e.pause_held = true;
         }},
        {R"({"move_secs": 0.5})", drawing, [](Element& e) { e.move_secs = 0.5f; }},
        {R"({"size": 2})", text, [](Element& e) { std::get<Text>(e.kind).size = 2.0f; }},
        {R"({"size": 1000})", text, [](Element& e) { std::get<Text>(e.kind).size = 1000.0f; }},
        {R"({"size": 50})", image, same},
        {R"({"text": ""})", text, [](Element& e) { std::get<Text>(e.kind).text = ""; }},
        {R"({"name": "Star"})", text, same},
    };
    expect_rows(rows);
}

// A number too large for a finite 32-bit float is absent, like a value of the wrong type: no
// rotation or exit angle turns into NaN, no duration becomes endless.
TEST(ApplyItemArgs, NumbersBeyondFloatAreAbsent) {
    // The largest finite float is about 3.4e38, so 1e39 does not fit. In the row of durations
    // pause_secs counts as absent, so pause_held is not set either.
    const Row rows[] = {
        {R"({"x": 1e39, "y": -1e39})", drawing, same},
        {R"({"scale": 1e39})", drawing, same},
        {R"({"rotation": 1e39})", drawing, same},
        {R"({"exit_angle": -1e39})", drawing, same},
        {R"({"draw_secs": 1e39, "pause_secs": 1e300, "move_secs": 1e39})", drawing, same},
        {R"({"size": 1e39})", text, same},
        {R"({"camera": {"x": 1e39, "y": 7, "zoom": 1e39}})", drawing,
         [](Element& e) {
             // Only y is usable: x falls back to the item's own 0 and zoom to 1, not to the 5 and
             // 2 of the camera it had.
             e.camera = Camera{{0.0f, 7.0f}, 1.0f};
         }},
        {R"({"anchor": [1e39, 0.25]})", drawing,
         [](Element& e) {
             // An unusable half of the pair becomes 0.5, and the other half is still stored.
             e.anchor = {0.5f, 0.25f};
         }},
    };
    expect_rows(rows);
}

TEST(ApplyItemArgs, ColoursAndFill) {
    constexpr const char* colour_error =
        "color must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
        "(Whiteboard, Paper, Chalkboard, Blackboard, Blueprint).";
    // The same text as for color with one more sentence, since only fill can be switched off.
    constexpr const char* fill_error =
        "fill must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
        "(Whiteboard, Paper, Chalkboard, Blackboard, Blueprint). Or 'none' for no fill.";
    // In the first row the hex pairs ff, 00 and 10 give 255, 0 and 16. The word none must be in
    // lower case, and null is refused for a fill although it clears a camera. A board's name gives
    // a colour of three channels, not a link to the board.
    const Row rows[] = {
        {R"({"color": "#ff0010"})", drawing,
         [](Element& e) {
             e.color = {255, 0, 16};
         }},
        {R"({"color": "Chalkboard"})", drawing,
         [](Element& e) {
             e.color = {38, 66, 52};
         }},
        // A value that reads as no colour is refused, naming the forms it takes.
        {R"({"color": "nope"})", drawing, same, colour_error},
        {R"({"fill": "none"})", drawing, [](Element& e) { e.fill.reset(); }},
        {R"({"fill": "None"})", drawing, same, fill_error},
        {R"({"fill": null})", drawing, same, fill_error},
        {R"({"fill": "#zzzzzz"})", drawing, same, fill_error},
        {R"({"fill": [1, 2, 3]})", text,
         [](Element& e) {
             e.fill = Rgb{1, 2, 3};
         }},
    };
    expect_rows(rows);
}

TEST(ApplyItemArgs, AnchorsAndCameras) {
    // Anchor names ignore letter case and outer spaces, and take a space, hyphen or underscore
    // between words, but a refusal quotes the text exactly as sent, spaces included. A pair is
    // stored even outside 0 to 1, as [2, -1] shows. For a camera, null removes it and other
    // values, even true or a text, give one that starts at the item's position with zoom 1.
    const Row rows[] = {
        {R"({"anchor": "Top Left"})", drawing,
         [](Element& e) {
             e.anchor = {0, 0};
         }},
        {R"({"anchor": "  top-left  "})", drawing,
         [](Element& e) {
             e.anchor = {0, 0};
         }},
        {R"({"anchor": "TOP_LEFT"})", drawing,
         [](Element& e) {
             e.anchor = {0, 0};
         }},
        {R"({"anchor": " CENTRE "})", drawing,
         [](Element& e) {
             e.anchor = {0.5f, 0.5f};
         }},
        {R"({"anchor": "Bottom Right"})", drawing,
         [](Element& e) {
             e.anchor = {1, 1};
         }},
        {R"({"anchor": "bottom-right"})", drawing,
         [](Element& e) {
             e.anchor = {1, 1};
         }},
        {R"({"anchor": [2, -1]})", drawing,
         [](Element& e) {
             e.anchor = {2, -1};
         }},
        {R"({"anchor": ["a", 0.25]})", drawing,
         [](Element& e) {
             e.anchor = {0.5f, 0.25f};
         }},
        {R"({"anchor": [2, "a"]})", drawing,
         [](Element& e) {
             e.anchor = {2, 0.5f};
         }},
        {R"({"anchor": "middle"})", drawing, same, "Unknown anchor 'middle'."},
        {R"({"anchor": " Middle "})", drawing, same, "Unknown anchor ' Middle '."},
        {R"({"anchor": [0.5]})", drawing, same, "anchor must be a name or [x, y]"},
        {R"({"anchor": 7})", drawing, same, "anchor must be a name or [x, y]"},
        {R"({"anchor": null})", drawing, same, "anchor must be a name or [x, y]"},
        {R"({"camera": null})", drawing, [](Element& e) { e.camera.reset(); }},
        {R"({"camera": {}})", drawing,
         [](Element& e) {
             e.camera = Camera{{0, 40}, 1};
         }},
        {R"({"camera": true})", drawing,
         [](Element& e) {
             e.camera = Camera{{0, 40}, 1};
         }},
        {R"({"camera": "here"})", text,
         [](Element& e) {
             e.camera = Camera{{0, 40}, 1};
         }},
        {R"({"camera": {"zoom": 20}})", drawing,
         [](Element& e) {
             // The camera is built anew: the old centre (5, 6) gives way to the item's (0, 40),
             // and only the zoom comes from the call.
             e.camera = Camera{{0, 40}, 20};
         }},
        {R"({"camera": {"zoom": 0}})", drawing,
         [](Element& e) {
             e.camera = Camera{{0, 40}, 0};
         }},
        {R"({"camera": {"x": 100}})", drawing,
         [](Element& e) {
             e.camera = Camera{{100, 40}, 1};
         }},
        {R"({"x": 10, "camera": {}})", drawing,
         [](Element& e) {
             // x is applied before the camera is read, so the camera's default centre is the new
             // 10 and not the old 0.
             e.pos.x = 10;
             e.camera = Camera{{10, 40}, 1};
         }},
    };
    expect_rows(rows);
}

TEST(ApplyItemArgs, WordsAliasesAndNames) {
    // Taken from drawing_named itself, so the test requires the same message without repeating it.
    // The string must live as long as the rows, which point into it.
    const std::string no_happy_face = drawing_named("Happy-face").error();
    // A drawing's name is matched in any letter case and stored in the library's spelling, but a
    // hyphen does not stand for a space as it does in anchor names. A font goes to the text or to
    // the card inside a web item, and is ignored on a picture.
    const Row rows[] = {
        {R"({"reveal": "slide_up"})", drawing, [](Element& e) { e.reveal = Reveal::MoveIn; }},
        {R"({"reveal": "slide_down"})", drawing, [](Element& e) { e.reveal = Reveal::SlideDown; }},
        {R"({"reveal": "word_by_word"})", text, [](Element& e) { e.reveal = Reveal::WordByWord; }},
        {R"({"reveal": 3})", drawing, same},
        {R"({"emphasis": "circle"})", drawing, [](Element& e) { e.emphasis = Emphasis::Circle; }},
        {R"({"exit": "slide_out"})", drawing, [](Element& e) { e.exit = Exit::SlideOut; }},
        {R"({"exit": "slide_out_angle", "exit_angle": 90})", drawing,
         [](Element& e) {
             e.exit = Exit::SlideOutAngle;
             e.exit_angle = 90;
         }},
        {R"({"name": "HAPPY FACE"})", drawing,
         [](Element& e) { std::get<Drawing>(e.kind).name = "Happy face"; }},
        {R"({"name": "Happy-face"})", drawing, same, no_happy_face.c_str()},
        {R"({"font": "Clean"})", card,
         [](Element& e) { std::get<Web>(e.kind).card.font = "Clean"; }},
        {R"({"font": "Typewriter"})", text,
         [](Element& e) { std::get<Text>(e.kind).font = "Typewriter"; }},
        {R"({"font": "Clean"})", image, same},
    };
    expect_rows(rows);
}

// The seven messages; the keys before a failing key stay applied, the later ones are not read.
TEST(ApplyItemArgs, Messages) {
    // add_drawing's message, with every drawing's name.
    const std::string no_unicorn = drawing_named("Unicorn").error();
    // Keys are applied in an order fixed by apply_item_args, not in that of the JSON object, which
    // nlohmann::json sorts by name. Sorted, reveal would come before x, yet x is stored when
    // reveal fails. Likewise scale is stored before exit fails, while anchor and draw_secs stay
    // untouched. Words match in exact letter case, so Fade is unknown.
    const Row rows[] = {
        {R"({"reveal": "Fade"})", drawing, same, "Unknown reveal 'Fade'."},
        {R"({"reveal": ""})", drawing, same, "Unknown reveal ''."},
        {R"({"emphasis": "shake"})", drawing, same, "Unknown emphasis 'shake'."},
        {R"({"exit": "vanish"})", drawing, same, "Unknown exit 'vanish'."},
        {R"({"anchor": "middle"})", drawing, same, "Unknown anchor 'middle'."},
        {R"({"anchor": {}})", drawing, same, "anchor must be a name or [x, y]"},
        {R"({"name": "Unicorn"})", drawing, same, no_unicorn.c_str()},
        {R"({"x": 50, "reveal": "nope", "rotation": 90})", drawing,
         [](Element& e) { e.pos.x = 50; }, "Unknown reveal 'nope'."},
        {R"({"scale": 2, "exit": "nope", "anchor": "top", "draw_secs": 9})", drawing,
         [](Element& e) { e.scale = 2; }, "Unknown exit 'nope'."},
        {R"({"camera": null, "name": "Unicorn"})", drawing, [](Element& e) { e.camera.reset(); },
         no_unicorn.c_str()},
    };
    expect_rows(rows);
}

TEST(ApplyItemArgs, IndexAndArgumentsThatAreNoObject) {
    std::vector<Element> items = sample_items();
    const std::vector<Element> before = items;
    // The sample has four items, so 4 is the first index past the end.
    const auto missing = apply_item_args(items, 4, json::parse(R"({"x": 1})"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "No item at index 4.");
    // JSON that is no object, like an empty object, succeeds with no notes and changes nothing, so
    // callers get no error for it.
    for (const char* args : {"null", "3", "{}", "[1, 2]", R"("x")"}) {
        const auto result = apply_item_args(items, 0, json::parse(args));
        ASSERT_TRUE(result.has_value()) << args;
        EXPECT_TRUE(result->empty()) << args;
    }
    EXPECT_EQ(items, before);
}

using ApplyItemFontTest = test::FontServiceTest;

// A family that cannot be fetched is stored as asked, with choose_font's note.
TEST_F(ApplyItemFontTest, FontNotes) {
    // A family that cannot be found does not fail the call: the note is returned beside the
    // success, and the name is stored. expect_rows cannot cover this because it demands empty
    // notes.
    std::vector<Element> items = sample_items();
    const auto text_note = apply_item_args(items, text, json::parse(R"({"font": "Missing"})"));
    ASSERT_TRUE(text_note.has_value());
    EXPECT_EQ(*text_note, (Notes{"Font 'Missing': Google Fonts has no font called \"Missing\". "
                                 "The default font will be used."}));
    EXPECT_EQ(std::get<Text>(items[text].kind).font, "Missing");
    const auto card_note = apply_item_args(items, card, json::parse(R"({"font": "Fixture Sans"})"));
    ASSERT_TRUE(card_note.has_value());
    EXPECT_TRUE(card_note->empty());
    EXPECT_EQ(std::get<Web>(items[card].kind).card.font, "Fixture Sans");
}

// The project's own shape gives a copy without measuring; another shape measures through the
// thread's context, which gains the project's families once.
TEST(ReframeWithFonts, MeasuresThroughTheThreadsContext) {
    // A new thread starts with no measuring context, so the counts below begin at 0 whatever
    // earlier tests measured. It is joined at once, so nothing runs side by side.
    std::thread([] {
        Project project = new_project();
        for (const char* family : {"Clean", "Typewriter", "Clean"}) {
            project.elements.push_back(
                new_element(project, Text{"Some words here", 40.0f, family}, {0.0f, 0.0f}));
        }
        project.elements.push_back(new_element(project, Drawing{"Star"}, {400.0f, 0.0f}));

        // A new project is Wide already, so this call returns an equal copy, and the count of 0
        // shows that no text was measured.
        EXPECT_EQ(reframe_with_fonts(project, Shape::Wide), project);
        EXPECT_EQ(thread_measuring_context_builds(), 0u);

        const Project tall = reframe_with_fonts(project, Shape::Tall);
        EXPECT_EQ(thread_measuring_context_builds(), 1u);
        // Clean is used by two texts but listed once, and families keep the order in which the
        // items first use them. The drawing adds none.
        EXPECT_EQ(thread_measuring_families(), (std::vector<std::string>{"Clean", "Typewriter"}));
        // A separate context built directly gives the reference layout. It does not raise the
        // thread's count, which is still 1 at the end.
        FontContext fresh = build_font_context(text_font_families(project.elements));
        EXPECT_EQ(tall, reframe_project(project, Shape::Tall, item_measure(fresh)));
        // Guards the comparison above: it would mean little if both sides had left the project
        // unchanged.
        EXPECT_NE(tall, project);

        // Switching again builds nothing.
        EXPECT_EQ(reframe_with_fonts(project, Shape::Square).shape, Shape::Square);
        // Starts from the tall copy, so a project that has already been reframed reuses the
        // context as well.
        EXPECT_EQ(reframe_with_fonts(tall, Shape::Wide).shape, Shape::Wide);
        EXPECT_EQ(thread_measuring_context_builds(), 1u);
    }).join();
}

}  // namespace
}  // namespace tav
