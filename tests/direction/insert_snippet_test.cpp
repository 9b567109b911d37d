/*
 * Inserts ready-made groups of items into a project and checks what lands on the board: position,
 * timing, camera, font, size and narration. A successful call appends to the project and returns
 * the half-open index range of the new items, which the tests use to find them. An unknown key
 * gives an error and a moment without words gives an empty range; both leave the project as it
 * was. Sizes come from a measuring function passed in, so the expected coordinates do not depend
 * on real fonts or images.
 */
#include "direction/insert_snippet.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "tests/model/fake_measure.h"
#include "tests/platform/build_slowness.h"
#include "tests/platform/thread_cpu_time.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::sized_item;
using testing::text_item;
using Values = std::map<std::string, std::string>;

// Compared letter for letter with the error text, so the order and the separators matter. Adding,
// renaming or moving a snippet means changing this list too.
constexpr const char* all_keys =
    "hook_question, promise, big_number, definition, points, flow, before_after, myth_fact, "
    "mistake, character, turning_point, steps, compare, chart, timeline, quote, recap, takeaway, "
    "call_to_action";

// Joins the boxes of the items in the range, taking each position as the item's centre. An empty
// range returns the inverted start values, so call it only when something was inserted.
BoardRect new_items_box(const Project& project, SnippetRange range) {
    BoardRect box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (std::size_t i = range.first; i < range.end; ++i) {
        const Element& e = project.elements[i];
        const Size size = fake_measure()(e);
        box.min_x = std::min(box.min_x, e.pos.x - size.w / 2);
        box.min_y = std::min(box.min_y, e.pos.y - size.h / 2);
        box.max_x = std::max(box.max_x, e.pos.x + size.w / 2);
        box.max_y = std::max(box.max_y, e.pos.y + size.h / 2);
    }
    return box;
}

// Catches both NaN and infinity. An item without a camera is judged by its position alone.
bool all_finite(const Project& project) {
    for (const Element& e : project.elements) {
        if (!std::isfinite(e.pos.x) || !std::isfinite(e.pos.y)) return false;
        if (e.camera && (!std::isfinite(e.camera->center.x) || !std::isfinite(e.camera->center.y) ||
                         !std::isfinite(e.camera->zoom)))
            return false;
    }
    return true;
}

TEST(InsertSnippet, UnknownKeyNamesTheOptionsAndChangesNothing) {
    Project project = new_project();
    project.elements.push_back(text_item({5, 5}, "kept", 56));
    const Project before = project;
    // Keys must match exactly: another case, an extra space or a shortened name is refused. The
    // project is compared with its copy after each try, so a partial insert would show up.
    for (const char* key : {"nope", "Hook_question", " hook_question", "hook question", "cta"}) {
        const auto result = insert_snippet(project, key, {}, fake_measure());
        ASSERT_FALSE(result.has_value()) << key;
        EXPECT_EQ(result.error(),
                  "No snippet called '" + std::string(key) + "'. Options: " + all_keys);
        EXPECT_EQ(project, before) << key;
    }
}

// Covers both placements: centred on the origin when the board is empty, and to the right of what
// is already there otherwise.
TEST(InsertSnippet, CentresOnAnEmptyBoardAndFollowsContent) {
    Project empty = new_project();
    const auto centred = insert_snippet(empty, "hook_question", {}, fake_measure());
    ASSERT_TRUE(centred.has_value());
    EXPECT_EQ(*centred, (SnippetRange{0, 2}));
    const BoardRect box = new_items_box(empty, *centred);
    EXPECT_NEAR((box.min_x + box.max_x) / 2, 0.0f, 1e-3f);
    EXPECT_NEAR((box.min_y + box.max_y) / 2, 0.0f, 1e-3f);
    // On an empty board the first move is short, 0.3 s; after existing content it is 0.9 s, as
    // checked below.
    EXPECT_FLOAT_EQ(empty.elements[0].move_secs, 0.3f);

    Project board = new_project();
    board.elements.push_back(sized_item({900, 40}, 200, 100));
    const auto after = insert_snippet(board, "before_after", {}, fake_measure());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->first, 1u);
    EXPECT_EQ(after->end, board.elements.size());
    // The old item is centred at x 900 and is 200 wide, so its right edge is at 1000. The new
    // group starts at 1320, which leaves a gap of 320.
    EXPECT_NEAR(new_items_box(board, *after).min_x, 1320.0f, 1e-3f);
    EXPECT_FLOAT_EQ(board.elements[1].move_secs, 0.9f);
    // Starts at 2 because item 1 is the first new one and has its own move time. An item that
    // shares the camera of the one before needs no travel, so its move is 0; a change of camera
    // takes at least 0.45 s.
    for (std::size_t i = 2; i < board.elements.size(); ++i) {
        const Element& e = board.elements[i];
        if (e.camera == board.elements[i - 1].camera)
            EXPECT_FLOAT_EQ(e.move_secs, 0.0f) << i;
        else
            EXPECT_GE(e.move_secs, 0.45f) << i;
    }
    // The last new item holds for at least a second before anything that follows.
    EXPECT_GE(board.elements.back().pause_secs, 1.0f);
    for (std::size_t i = 1; i < board.elements.size(); ++i)
        EXPECT_TRUE(board.elements[i].camera.has_value()) << i;
    // Inserting must leave the items already on the board unchanged.
    EXPECT_EQ(board.elements[0], sized_item({900, 40}, 200, 100));
}

TEST(InsertSnippet, NewTextsTakeTheBoardsMostUsedFont) {
    struct Case {
        std::vector<std::string> fonts;
        std::string expected;
    };
    // In the first case both fonts are used twice and the tie goes to Typewriter, the one used
    // last. With no text on the board the new text gets Clean.
    const Case cases[] = {
        {{"Clean", "Typewriter", "Clean", "Typewriter"}, "Typewriter"},
        {{"Typewriter", "Clean", "Clean"}, "Clean"},
        {{}, "Clean"},
    };
    for (const Case& c : cases) {
        Project project = new_project();
        project.elements.push_back(sized_item({}, 10, 10));
        for (const std::string& font : c.fonts) {
            Element e = text_item({}, "a", 56);
            std::get<Text>(e.kind).font = font;
            project.elements.push_back(e);
        }
        const auto range = insert_snippet(project, "hook_question", {}, fake_measure());
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(std::get<Text>(project.elements[range->first].kind).font, c.expected);
    }
}

TEST(InsertSnippet, FitsCardsAndTextsToTheShape) {
    Project wide = new_project();
    const auto in_wide = insert_snippet(wide, "steps", {}, fake_measure());
    ASSERT_TRUE(in_wide.has_value());
    EXPECT_FLOAT_EQ(std::get<Web>(wide.elements[0].kind).w, 1300.0f);

    Project tall = new_project();
    tall.shape = Shape::Tall;
    ASSERT_TRUE(insert_snippet(tall, "steps", {}, fake_measure()).has_value());
    const Web& card = std::get<Web>(tall.elements[0].kind);
    // The same card that is 1300 wide in Wide is narrowed to 560 in Tall, and its height is set
    // along with it.
    EXPECT_EQ((Size{card.w, card.h}), (Size{560.0f, 392.0f}));

    // In Tall a long headline is rewrapped to the fitting width, never left one line wide.
    Project words = new_project();
    words.shape = Shape::Tall;
    std::string question;
    for (int i = 0; i < 20; ++i)
        question += "word ";
    ASSERT_TRUE(insert_snippet(words, "hook_question", {{"question", question}}, fake_measure())
                    .has_value());
    EXPECT_NE(std::get<Text>(words.elements[0].kind).text.find('\n'), std::string::npos);
    // The limit works out to 0.8 × 1080 × 0.92 = 794.88, so the wrapped lines must measure no
    // wider than that.
    EXPECT_LE(fake_measure()(words.elements[0]).w, (0.9f - 0.1f) * 1080.0f * 0.92f);
}

// The words are trimmed before they become narration, so "Save more. " is spoken as "Save more."
// The whole narration is compared, so its other fields must still hold their defaults.
TEST(InsertSnippet, PutsTheVoiceLineOnTheItemShowingItsWordsUnlessBlank) {
    Project project = new_project();
    const auto range =
        insert_snippet(project, "takeaway", {{"takeaway", "Save more. "}}, fake_measure());
    ASSERT_TRUE(range.has_value());
    Narration expected;
    expected.text = "Save more.";
    EXPECT_FALSE(project.elements[0].narration.has_value());  // the key drawn before the words
    EXPECT_EQ(project.elements[1].narration, expected);

    Project blank = new_project();
    ASSERT_TRUE(insert_snippet(blank, "chart", {{"title", "   "}}, fake_measure()).has_value());
    // The chart still appears when its title is blank; it just has nothing to say.
    ASSERT_EQ(blank.elements.size(), 1u);
    EXPECT_FALSE(blank.elements[0].narration.has_value());
}

// Having nothing to show is not an error. The call succeeds with an empty range at the end of the
// board, here {1, 1} after one kept item, and the project must equal its copy.
TEST(InsertSnippet, MomentWithoutItemsAddsNothing) {
    Project project = new_project();
    project.elements.push_back(text_item({100, 0}, "kept", 56));
    project.next_id = 7;
    const Project before = project;
    for (const auto& [key, values] :
         {std::pair<std::string, Values>{"points", {{"heading", " "}, {"points", "\n \n"}}},
          {"flow", {{"stages", ""}}},
          {"hook_question", {{"question", " "}}},
          {"promise", {{"promise", ""}}},
          {"definition", {{"term", ""}, {"meaning", ""}}},
          {"character", {{"name", ""}, {"problem", ""}}},
          {"turning_point", {{"change", ""}}},
          {"takeaway", {{"takeaway", ""}}}}) {
        const auto range = insert_snippet(project, key, values, fake_measure());
        ASSERT_TRUE(range.has_value()) << key;
        EXPECT_EQ(*range, (SnippetRange{1, 1})) << key;
        EXPECT_EQ(project, before) << key;
    }
    Project empty = new_project();
    EXPECT_EQ(*insert_snippet(empty, "flow", {{"stages", ""}}, fake_measure()),
              (SnippetRange{0, 0}));
}

// Degenerate sizes are where a division or an empty bounding box could yield NaN or infinity, and
// one such position would spoil whatever is later placed relative to it.
TEST(InsertSnippet, StaysFiniteOnOddBoards) {
    // Measures everything as zero, the new items included, unlike the last case, where just the
    // item already on the board has no size.
    const auto nothing = [](const Element&) { return Size{0.0f, 0.0f}; };
    struct Case {
        std::string name;
        std::vector<Element> board;
        ItemMeasure measure;
    };
    Element star;
    star.kind = Drawing{"Star"};
    star.pos = {-300, 200};
    const Case cases[] = {
        {"empty", {}, fake_measure()},
        {"drawings only", {star, star}, fake_measure()},
        {"zero sizes", {star}, nothing},
        {"zero-sized item", {sized_item({50, 50}, 0, 0)}, fake_measure()},
    };
    for (const Case& c : cases) {
        for (Shape shape : {Shape::Wide, Shape::Tall, Shape::Square}) {
            Project project = new_project();
            project.shape = shape;
            project.elements = c.board;
            ASSERT_TRUE(insert_snippet(project, "flow", {}, c.measure).has_value()) << c.name;
            // The second insert is placed against a board that already holds the first one's
            // items, so a bad value from the first would carry over.
            ASSERT_TRUE(insert_snippet(project, "promise", {}, c.measure).has_value()) << c.name;
            EXPECT_TRUE(all_finite(project)) << c.name;
        }
    }
}

TEST(InsertSnippet, HugeValuesInsertInBoundedTime) {
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "line number " + std::to_string(i) + "\n";
    // One unbroken word of 1,048,576 letters, with no space at which to wrap it.
    const std::string megabyte(1 << 20, 'a');
    struct Case {
        std::string key;
        Values values;
        std::size_t items;
    };
    // The item counts show the caps at work. Points give a heading plus five rows of two items,
    // 11; flow gives four stages of two items plus three arrows, also 11. The steps stay on one
    // card however many lines come in.
    const Case cases[] = {
        {"points", {{"points", lines}}, 11},
        {"flow", {{"stages", lines}}, 11},
        {"steps", {{"steps", lines}}, 1},
        {"hook_question", {{"question", megabyte}}, 2},
        {"call_to_action", {{"headline", megabyte}}, 1},
    };
    // CPU time of this thread is measured instead of wall time, so other load on the machine does
    // not count against the limit.
    const auto start = test::thread_cpu_time();
    for (const Case& c : cases) {
        for (Shape shape : {Shape::Wide, Shape::Tall}) {
            Project project = new_project();
            project.shape = shape;
            const auto range = insert_snippet(project, c.key, c.values, fake_measure());
            ASSERT_TRUE(range.has_value()) << c.key;
            EXPECT_EQ(range->end - range->first, c.items) << c.key;
            EXPECT_TRUE(all_finite(project)) << c.key;
        }
    }
    // The ten seconds cover all ten inserts together, five cases in two shapes, and are stretched
    // by the build's slowness factor.
    EXPECT_LT(test::thread_cpu_time() - start, std::chrono::seconds(10) * test::build_slowness);
}

}  // namespace
}  // namespace tav
