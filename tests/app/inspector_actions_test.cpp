/*
 * Presses the inspector's buttons by handing their words to run_inspector_action, and compares the
 * project, the selection, the view and the fonts window with what each word should leave. Cases
 * that would disturb one another start from a fresh EditorFixture. Reordering, deleting and
 * duplicating go by the editor's selection, while showing a view and converting a card go by the
 * index passed in. The font tests run against a local server: a wake callback releases a
 * semaphore, the test then drains the messages on its own thread, and targets() tells which
 * requests were made.
 */
#include "app/inspector_actions.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "cards/card_kinds.h"
#include "model/views.h"
#include "render/element_size.h"
#include "render/fonts/font_manager.h"
#include "tests/app/editor_fixture.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

std::vector<uint64_t> order_ids(const EditorApp& app) {
    std::vector<uint64_t> out;
    for (const Element& e : app.project.elements)
        out.push_back(e.id);
    return out;
}

// The starter project's five items have the ids 1 to 5.
TEST(InspectorActions, OrderWordsActOnTheSelection) {
    using Ids = std::vector<uint64_t>;
    // Serves both as an expected order and as the mark of a case in which the project must not
    // change at all.
    const Ids unmoved{1, 2, 3, 4, 5};
    const struct {
        const char* name;
        std::size_t index;  // the inspector's item
        // Kept apart from index to show which of the two counts. With index 0 and selection 3,
        // "down" moves the item with id 4 to place 4 and leaves the first item alone. The index
        // must still lie inside the list: index 5 with selection 1 deletes nothing.
        std::optional<std::size_t> selection;
        std::string_view word;
        Ids order;
        // A selection past the list survives "up" and "down" as it was, but "del" clears it even
        // when there is nothing to remove.
        std::optional<std::size_t> selected;
    } cases[] = {
        {"earlier", 2, 2, "up", {1, 3, 2, 4, 5}, 1},
        {"later", 2, 2, "down", {1, 2, 4, 3, 5}, 3},
        {"earlier than the first", 0, 0, "up", unmoved, 0},
        {"later than the last", 4, 4, "down", unmoved, 4},
        {"the selection moves, not the inspector's item", 0, 3, "down", {1, 2, 3, 5, 4}, 4},
        {"up without a selection", 2, std::nullopt, "up", unmoved, std::nullopt},
        {"down with the selection past the list", 0, 7, "down", unmoved, 7},
        {"up with the selection past the list", 0, 5, "up", unmoved, 5},
        {"delete", 2, 2, "del", {1, 2, 4, 5}, std::nullopt},
        {"delete the last", 4, 4, "del", {1, 2, 3, 4}, std::nullopt},
        {"delete with the selection past the list", 0, 9, "del", unmoved, std::nullopt},
        {"delete without a selection", 1, std::nullopt, "del", unmoved, std::nullopt},
        {"an index past the list", 5, 1, "del", unmoved, 1},
        {"an unknown word", 1, 1, "delete", unmoved, 1},
        {"a word in capitals", 1, 1, "UP", unmoved, 1},
        {"no word", 1, 1, "", unmoved, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        EditorApp& app = *f.app;
        app.selection = c.selection;
        const Project before = app.project;
        run_inspector_action(app, f.ctx, c.index, c.word);
        EXPECT_EQ(order_ids(app), c.order);
        EXPECT_EQ(app.selection, c.selected);
        // An equal order of ids could hide a changed field, so these cases compare the whole
        // project with the copy taken before the call.
        if (c.order == unmoved) {
            EXPECT_EQ(app.project, before);
        }
    }
}

TEST(InspectorActions, DuplicateIsTheEditorsDuplicate) {
    // A middle item, the last one and no selection. Index 0 is passed each time, so a copy made of
    // the inspector's item instead of the selected one would differ from the expected project.
    for (const std::optional<std::size_t> selection :
         {std::optional<std::size_t>(1), std::optional<std::size_t>(4),
          std::optional<std::size_t>()}) {
        test::EditorFixture f;
        f.app->selection = selection;
        // A second editor with the same project and selection gets the direct call, which makes
        // its result the reference.
        const auto expected = std::make_unique<EditorApp>();
        expected->project = f.app->project;
        expected->selection = selection;
        duplicate_selected(*expected);

        run_inspector_action(*f.app, f.ctx, 0, "dup");
        EXPECT_EQ(f.app->project, expected->project);
        EXPECT_EQ(f.app->selection, expected->selection);
    }
    test::EditorFixture f;
    f.app->selection = 1;
    run_inspector_action(*f.app, f.ctx, 1, "dup");
    // The copy takes the next free id, 6, and stands right after its original at index 1. The
    // selection then moves on to the copy at index 2.
    EXPECT_EQ(order_ids(*f.app), (std::vector<uint64_t>{1, 2, 6, 3, 4, 5}));
    EXPECT_EQ(f.app->selection, std::optional<std::size_t>(2));
    EXPECT_TRUE(f.app->undo_stack.empty()) << "the editor's frame records the step";
}

TEST(InspectorActions, ShowMovesTheBoardToTheItemsView) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    const Camera own{{-320.5f, 88.25f}, 0.75f};
    // This item has a camera of its own, so its numbers must reach the view unaltered and are
    // compared exactly.
    app.project.elements[2].camera = own;

    run_inspector_action(app, f.ctx, 2, "show");
    EXPECT_EQ(app.view_centre, own.center);
    EXPECT_EQ(app.view_zoom, own.zoom);
    EXPECT_TRUE(app.view_fitted) << "the board's first fit must not replace the view";

    // The expected view for item 0 is worked out with the fixture's fonts as the measure. The
    // later check that its centre differs from the first one proves that the second call moved the
    // view.
    const Camera fitted = element_view(app.project, 0, item_measure(f.fonts));
    run_inspector_action(app, f.ctx, 0, "show");
    EXPECT_EQ(app.view_centre, fitted.center);
    EXPECT_EQ(app.view_zoom, fitted.zoom);
    EXPECT_NE(fitted.center, own.center);
    EXPECT_FALSE(app.open_content_section);
}

// An editor in a font world of its own: the web-font service is a fixture server.
class InspectorFontsTest : public test::FontServiceTest {
  protected:
    InspectorFontsTest() {
        // Set in the constructor's body, when both members exist, so the callback has a semaphore
        // to release from the first request on.
        f.app->fonts.wake = [this] { wakes.release(); };
    }

    test::EditorFixture f;
    // A release is counted, so a wake that comes before the test starts to wait is not lost.
    std::counting_semaphore<64> wakes{0};
};

TEST_F(InspectorFontsTest, FontsOpensTheWindowAndAsksForTheListOnce) {
    EditorApp& app = *f.app;
    run_inspector_action(app, f.ctx, 0, "fonts");
    EXPECT_TRUE(app.fonts_window.open);
    EXPECT_TRUE(app.fonts.list_requested);
    EXPECT_EQ(app.fonts.catalog_status, CatalogStatus::loading);
    // Closed by hand so that the second press has to open it again. That press also uses another
    // index, which must make no difference.
    app.fonts_window.open = false;
    run_inspector_action(app, f.ctx, 3, "fonts");
    EXPECT_TRUE(app.fonts_window.open);

    // The time limit turns a wake that never comes into a failure instead of a hang.
    ASSERT_TRUE(wakes.try_acquire_for(30s));
    drain_font_messages(app.fonts);
    EXPECT_EQ(app.fonts.catalog_status, CatalogStatus::ready);
    EXPECT_EQ(app.fonts.catalog.size(), 2u);
    // One request after two presses: the second press found the list already requested.
    EXPECT_EQ(targets(), std::vector<std::string>{"/metadata/fonts"});
}

// A stat card in the font that the fixture serves, so that a search for its file would show.
Element stat_card(Project& project) {
    Card card = new_card("stat").value();
    card.fields["value"] = "42%";
    // The angle brackets show whether the text is escaped on its way into the page.
    card.fields["label"] = "of a <leaf>";
    // A field that the page does not use, which must be gone after the conversion.
    card.fields["stray"] = "kept by no page";
    card.animate = false;
    card.font = "Fixture Sans";
    Element element = new_element(project, Web{.card = card, .w = 900, .h = 400}, {0, 0});
    element.color = {20, 30, 40};
    return element;
}

TEST_F(InspectorFontsTest, EditAsHtmlLeavesTheCardsPageAsItsOnlyFields) {
    EditorApp& app = *f.app;
    app.project.elements.push_back(stat_card(app.project));
    const std::size_t index = app.project.elements.size() - 1;

    run_inspector_action(app, f.ctx, index, "as_html");
    const Element& converted = app.project.elements[index];
    const Web& web = std::get<Web>(converted.kind);
    EXPECT_EQ(web.card.template_key, "html");
    // The html and css fields alone may remain: value, label and stray are dropped. The test stops
    // here on another count, as at() below would throw for a missing field.
    ASSERT_EQ(web.card.fields.size(), 2u);
    const std::string& html = web.card.fields.at("html");
    const std::string& css = web.card.fields.at("css");
    EXPECT_NE(html.find(R"(<div class="big a")"), std::string::npos) << html;
    EXPECT_NE(html.find("of a &lt;leaf&gt;"), std::string::npos) << html;
    EXPECT_FALSE(css.empty());
    EXPECT_EQ(css.find("@font-face"), std::string::npos) << "the renderer embeds the font";
    EXPECT_FALSE(web.card.animate);
    EXPECT_EQ(web.card.font, "Fixture Sans");
    EXPECT_EQ(web.w, 900.0f);
    EXPECT_EQ(web.h, 400.0f);
    EXPECT_TRUE(targets().empty()) << "nothing is fetched on the window's thread";

    // An html card's page is its own fields: converting it again changes nothing.
    const Project once = app.project;
    convert_card_to_html(app.project.elements[index]);
    EXPECT_EQ(app.project, once);

    // Other items, and an index past the list, are left alone.
    for (std::size_t other = 0; other < index; ++other)
        run_inspector_action(app, f.ctx, other, "as_html");
    // With the new card last, index + 1 equals the size of the list, the first index out of range.
    run_inspector_action(app, f.ctx, index + 1, "as_html");
    EXPECT_EQ(app.project, once);
}

}  // namespace
}  // namespace tav
