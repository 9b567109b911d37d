/*
 * Draws the right panel headless over the starter project and reads back the texts ImGui logged. A
 * test sets up the items first, draws a frame, opens sections if it needs their contents, and
 * draws again to read them. Sections start closed, so a text from inside one shows up only after
 * that second frame.
 */
#include "panels/item_inspector.h"

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/card_kinds.h"
#include "render/fonts/builtin_fonts.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/inspector_run.h"

namespace tav {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ItemInspector, HeaderNamesTheItemAndTheClosingLineItsTimes) {
    test::InspectorRun run(1);
    // An item starts when the one before it ends: 60 + 4.5 + 0.5 = 65 s, shown as 1:05.0.
    run.app.project.elements[0].move_secs = 60.0f;
    run.app.project.elements[0].draw_secs = 4.5f;
    run.app.project.elements[0].pause_secs = 0.5f;
    const Element& bulb = run.app.project.elements[1];
    const float lasts = bulb.move_secs + bulb.draw_secs + bulb.pause_secs;
    const std::string texts = run.frame();
    EXPECT_THAT(texts, HasSubstr("Light bulb"));
    EXPECT_THAT(texts, HasSubstr(fmt::format("Starts at 1:05.0 and lasts {:.1f} s", lasts)));
    // Closed sections show their titles and summaries only.
    EXPECT_THAT(texts, Not(HasSubstr("Drawn line by line")));
}

TEST(ItemInspector, OpenInspectorSectionsOpensAllFive) {
    test::InspectorRun run(1);
    // The panel has to be drawn once before its sections can be opened.
    run.frame();
    open_inspector_sections();
    const std::string texts = run.frame();
    for (const char* text : {"Drawn line by line, then coloured in.", "Entrance",
                             "Frame it automatically", "Make voice-over", "Earlier"})
        EXPECT_THAT(texts, HasSubstr(text));
}

// A built-in look's row names the face the card engine really draws it in, which for the pen's
// look is no pen's font; a family of the user's own is its own face.
TEST(ItemInspector, ACardsFontRowNamesTheFaceItIsDrawnIn) {
    const test::CardEnginePlaces places;
    const struct {
        std::string_view font;
        std::string_view row;
    } cases[] = {
        {pen_family, "Handwriting (Comic Neue)"},
        {"", "Clean (Inter)"},
        {typewriter_family, "Typewriter (Hack)"},
        {"Lobster", "Lobster"},
    };
    for (const auto& c : cases) {
        test::InspectorRun run;
        Card card = *new_card("stat");
        card.font = c.font;
        run.app.project.elements.push_back(
            new_element(run.app.project, Web{std::move(card), 900, 400, 0, 0}, {-40, -40}));
        // The new card is the last item, and the inspector shows the selected one.
        run.app.selection = run.app.project.elements.size() - 1;
        run.frame();
        open_inspector_section(content_section_title);
        const std::string texts = run.frame();
        // ImGui logs a button's label in square brackets, so this ties the face to the Font row.
        EXPECT_THAT(texts, HasSubstr("Font [ " + std::string(c.row) + " ]")) << c.font;
        if (c.font == pen_family) {
            EXPECT_THAT(texts, Not(HasSubstr(pen_family)));
        }
    }
}

}  // namespace
}  // namespace tav
