/*
 * Tests the editor's ways of putting something ready-made on the board: a text, a card of a given
 * kind, or a snippet's whole run of items. The plain tests call card_item on boards built here,
 * without an editor. The fixture tests call the adding functions on a live editor and then read
 * its shared state: the project, the selection, the view, the status message and the request to
 * open the content section. Edits made straight on app->project stay pending until something
 * commits them, and the tests that count undo steps rely on that.
 */
#include "app/add_choices.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/fresh_item.h"
#include "base/vec2_ops.h"
#include "cards/card_engine_source.h"
#include "cards/card_kinds.h"
#include "direction/insert_snippet.h"
#include "model/views.h"
#include "render/element_size.h"
#include "tests/app/editor_fixture.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

Element text_item(Project& project, std::string font) {
    return new_element(project, Text{"words", 64, std::move(font)}, {0, 0});
}

// A board whose text items use `fonts`, beside a card in a font of its own that doesn't count.
Project board_with_fonts(const std::vector<std::string>& fonts) {
    Project project = new_project();
    for (const std::string& font : fonts)
        project.elements.push_back(text_item(project, font));
    Card styled = *new_card("quote");
    // The second case of the next test has no text at all and expects an empty font, so it fails
    // if this card's font is counted.
    styled.font = "Inter";
    project.elements.push_back(new_element(project, Web{styled, 1100, 605, -1, 25}, {0, 0}));
    return project;
}

TEST(CardItem, TakesTheBoardsMostUsedTextFontAndTheKindsWidth) {
    // Clean wins the first case by two to one. The last case is a tie of one each, and the font
    // that comes first on the board is expected. "Name title" shows that a kind can be asked for
    // by a name other than its stored key. Each height is 0.55 of the width, as in 1100 × 0.55 =
    // 605.
    const struct {
        std::vector<std::string> fonts;
        std::string key;
        std::string kind;  // the key the card is stored under
        std::string font;
        Size size;
    } cases[] = {
        {{"Clean", "Caveat", "Clean"}, "chart", "chart", "Clean", {1100, 605}},
        {{}, "compare", "compare", "", {1200, 660}},
        {{"Caveat"}, "Name title", "lower_third", "Caveat", {900, 495}},
        {{"Typewriter", "Clean"}, "html", "html", "Typewriter", {1000, 550}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<Web> item = card_item(board_with_fonts(c.fonts), c.key);
        ASSERT_TRUE(item.has_value());
        Card expected = *new_card(c.key);
        expected.font = c.font;
        EXPECT_EQ(item->card, expected);
        EXPECT_EQ(item->card.template_key, c.kind);
        EXPECT_EQ((Size{item->w, item->h}), c.size);
        EXPECT_EQ(item->frames, -1.0f);
        EXPECT_EQ(item->fps, 25.0f);
    }
}

// "charts" is one letter longer than a real kind, so matching only the beginning of a word would
// fail here.
TEST(CardItem, AWordThatNamesNoKindGivesNone) {
    for (const char* key : {"", "x", "charts", "card"})
        EXPECT_FALSE(card_item(new_project(), key).has_value()) << key;
}

struct AddChoices : testing::Test, test::EditorFixture {
    AddChoices() { next_frame(1.0); }
    ItemMeasure measure() { return item_measure(ctx.gui.fonts); }
};

// Passes once add_element places items.
TEST_F(AddChoices, TheTextButtonAddsOneSelectedTextAndAsksForItsFocus) {
    const std::size_t before = app->project.elements.size();
    add_text_item(*app);
    ASSERT_EQ(app->project.elements.size(), before + 1);
    ASSERT_TRUE(app->selection.has_value());
    EXPECT_EQ(app->project.elements[*app->selection].kind,
              Kind(Text{"Your words here", 56, "Clean"}));
    EXPECT_TRUE(app->open_content_section);
}

// The adding is an undo step of its own, after any edit still pending, and leaves the new item
// fresh: its words are to be replaced and Ctrl+Z in its field undoes it.
TEST_F(AddChoices, TheTextButtonRecordsItsOwnStepAndLeavesTheItemFresh) {
    const Project original = app->project;
    // Changed without a commit, so this edit is still pending when the text is added. Two steps
    // must result: the first undo takes away the text, the second the title.
    app->project.title = "edited";
    const Project edited = app->project;
    add_text_item(*app);
    EXPECT_TRUE(fresh_item_untouched(*app));
    EXPECT_EQ(app->committed, app->project);
    undo(*app);
    EXPECT_EQ(app->project, edited);
    undo(*app);
    EXPECT_EQ(app->project, original);
}

// Passes once add_element places items.
TEST_F(AddChoices, ACardKindAddsOneSelectedCardAndAsksForItsFocus) {
    app->project = board_with_fonts({"Clean", "Caveat", "Clean"});
    add_card(*app, "chart");
    ASSERT_EQ(app->project.elements.size(), 5u);
    ASSERT_TRUE(app->selection.has_value());
    const auto* web = std::get_if<Web>(&app->project.elements[*app->selection].kind);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->card.font, "Clean");
    EXPECT_EQ((Size{web->w, web->h}), (Size{1100, 605}));
    EXPECT_TRUE(app->open_content_section);
}

TEST_F(AddChoices, AnUnknownCardKindAddsNothing) {
    const Project before = app->project;
    add_card(*app, "x");
    EXPECT_EQ(app->project, before);
    EXPECT_FALSE(app->selection.has_value());
    EXPECT_FALSE(app->open_content_section);
}

TEST_F(AddChoices, ASnippetOnAnEmptyBoardIsSelectedShownAndUndoneAtOnce) {
    app->project.elements.clear();
    app->committed = app->project;
    Project expected = app->project;
    // The same snippet goes into a copy through the model's function, which gives the kinds and
    // places to compare with. The copy starts empty, so range->end is also the number of items
    // inserted.
    const auto range = insert_snippet(expected, "hook_question", {}, measure());
    ASSERT_TRUE(range.has_value());
    // With a single item, the undo check at the end couldn't tell one step for the whole shot from
    // one step for each item.
    ASSERT_GT(range->end, 1u) << "the moment has several items";

    insert_chosen_snippet(*app, ctx, "hook_question");
    ASSERT_EQ(app->project.elements.size(), range->end);
    for (std::size_t i = 0; i < range->end; ++i) {
        EXPECT_EQ(app->project.elements[i].kind, expected.elements[i].kind) << i;
        // Placed at whole units.
        EXPECT_EQ(app->project.elements[i].pos, rounded(expected.elements[i].pos)) << i;
    }
    EXPECT_EQ(app->selection, 0u);
    EXPECT_TRUE(fresh_item_untouched(*app));
    const Camera view = element_view(app->project, 0, measure());
    EXPECT_EQ(app->view_centre, view.center);
    EXPECT_EQ(app->view_zoom, view.zoom);
    EXPECT_TRUE(app->open_content_section);
    EXPECT_FALSE(app->status.has_value());

    undo(*app);
    EXPECT_TRUE(app->project.elements.empty()) << "one undo takes the whole shot";
}

TEST_F(AddChoices, AnEditBeforeASnippetStaysAStepOfItsOwn) {
    const Project original = app->project;
    app->project.elements[0].pos.x += 40;
    const Project edited = app->project;
    // An item is selected, yet the snippet must not go beside it: its first item is expected at
    // the old item count, which is the place after the last item.
    app->selection = 3;

    insert_chosen_snippet(*app, ctx, "definition");
    EXPECT_GT(app->project.elements.size(), edited.elements.size());
    EXPECT_EQ(app->selection, edited.elements.size()) << "the shot goes after the board";

    undo(*app);
    EXPECT_EQ(app->project, edited);
    undo(*app);
    EXPECT_EQ(app->project, original);
}

TEST_F(AddChoices, AnUnknownSnippetShowsTheOptionsAndChangesNothing) {
    // Values set by hand, so that a reset of the selection or the view would show.
    app->selection = 2;
    app->view_centre = {12, 34};
    app->view_zoom = 0.5f;
    const Project before = app->project;

    insert_chosen_snippet(*app, ctx, "x");
    ASSERT_TRUE(app->status.has_value());
    EXPECT_EQ(*app->status, unknown_snippet_message("x"));
    EXPECT_TRUE(
        app->status->starts_with("No snippet called 'x'. Options: hook_question, promise, "));
    EXPECT_EQ(app->project, before);
    EXPECT_EQ(app->selection, 2u);
    EXPECT_EQ(app->view_centre, (Vec2{12, 34}));
    EXPECT_EQ(app->view_zoom, 0.5f);
    EXPECT_FALSE(app->open_content_section);
}

// Passes once finish_inserted_items starts the download. The download asks a local server that
// has nothing, so it fails at once; the test waits for its outcome.
TEST_F(AddChoices, AChartSnippetWithoutABrowserStartsTheCardEngineDownload) {
    const test::CardEnginePlaces places;
    test::FixtureServer server;
    const test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    // sizeof counts the literal's closing null, so 8 - 1 = 7 characters are cut and the host with
    // its port remains.
    set_card_engine_source(
        {.list_base = server.base(), .archive_host = server.base().substr(sizeof "http://" - 1)});

    insert_chosen_snippet(*app, ctx, "chart");
    std::vector<std::string> keys;
    for (const Task& task : app->tasks)
        keys.push_back(task.key);
    EXPECT_EQ(keys, std::vector<std::string>{"cards"});
    // Waits for the outcome while the server still lives, as it is destroyed at the end of the
    // test.
    if (!keys.empty())
        (void)app->task_results.rx.recv_until(std::chrono::steady_clock::now() +
                                              std::chrono::seconds(30));
    // The source isn't tied to this editor, so it would otherwise stay in force for later tests.
    set_card_engine_source({});
}

}  // namespace
}  // namespace tav
