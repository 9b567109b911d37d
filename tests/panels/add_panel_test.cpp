/*
 * Checks the add panel and its pieces by drawing them without a screen, then looking at the texts
 * a frame logged and at what changed in the app. Tests of the whole panel draw it through
 * AddPanelRun, whose frame() returns the logged texts; tests of one part call that part's drawing
 * function in a body of their own. A widget is pressed by its label, and the press takes effect in
 * a frame drawn afterwards, so a test draws, presses and draws again. The download test also
 * changes sources that outlast its panel, and has to set them back before it ends.
 */
#include "panels/add_panel.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "app/vector_samples.h"
#include "cards/card_engine_source.h"
#include "cards/card_kinds.h"
#include "direction/snippet_table.h"
#include "panels/card_section.h"
#include "panels/panel_window.h"
#include "panels/snippet_chooser.h"
#include "panels/ui_look.h"
#include "panels/vector_section.h"
#include "render/thorvg/thorvg_download_service_p.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/add_panel_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::add_panel_rect;
using test::add_panel_spec;
using test::AddPanelRun;

// Each search starts where the last text was found, so a row drawn too early counts as missing.
TEST(AddPanel, DrawsItsRowsInOrderWithBothSectionsClosedAtFirst) {
    AddPanelRun run;
    const std::string texts = run.frame();
    std::size_t at = 0;
    for (const char* text : {"Add to the board", "✚ Text", "✚ Picture…", "✚ Add a snippet…"}) {
        const std::size_t found = texts.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " after " << at << " in: " << texts;
        at = found;
    }
    // These two lines belong to the bodies of the card and vector sections, so their absence shows
    // that both are closed.
    EXPECT_FALSE(test::logged_has(texts, "Laid out and animated for you."));
    EXPECT_FALSE(test::logged_has(texts, "Or use ✚ Picture…"));
}

// The sections keep their open state where section_header finds it, so a window or benchmark
// can open them from outside the panel.
TEST(AddPanel, OpeningTheSectionsFromOutsideShowsTheirBodies) {
    AddPanelRun run;
    // The ThorVG download lines expected below are those of a process without the engine, so a
    // loaded one has to stop the test here.
    ASSERT_FALSE(thorvg_loaded()) << "this process has no vector engine";
    const std::string texts = run.open_sections();
    std::size_t at = 0;
    for (const CardKind& kind : CARD_KINDS) {
        const std::string label = std::string(kind.icon) + " " + std::string(kind.title);
        const std::size_t found = texts.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << " in: " << texts;
        at = found;
    }
    for (const char* text :
         {"Laid out and animated for you.", "Cards use Chrome, Edge or Chromium.",
          "⬇ Get the card engine", "Uses the free ThorVG engine (about 2 MB, downloaded once).",
          "⬇ Get ThorVG", "Bouncing ball (Lottie)", "Sunrise (SVG)",
          "Or use ✚ Picture… / drop .svg and Lottie .json files."}) {
        EXPECT_TRUE(test::logged_has(texts, text)) << text << " in: " << texts;
    }
    // The samples are written as soon as the section shows.
    const fs::path samples = run.places.root() / "data" / "Tavrolin" / "samples";
    EXPECT_TRUE(fs::is_regular_file(samples / "bouncing-ball.json"));
    EXPECT_TRUE(fs::is_regular_file(samples / "sunrise.svg"));
}

// A task with the key "cards" or "thorvg" swaps that engine's offer for its progress line. A task
// with another key, "music" here, leaves the offers alone, and a browser takes away the card
// engine's lines while ThorVG's stay.
TEST(AddPanel, TheEngineLinesFollowTheTasksAndTheBrowser) {
    const struct {
        const char* name;
        std::vector<std::string> tasks;
        bool browser;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    } cases[] = {
        {"nothing found",
         {},
         false,
         {"Cards use Chrome", "⬇ Get the card engine", "Uses the free ThorVG", "⬇ Get ThorVG"},
         {"Getting the card engine…", "Getting ThorVG…"}},
        {"both downloading",
         {"cards", "thorvg"},
         false,
         {"Getting the card engine…", "Getting ThorVG…"},
         {"Cards use Chrome", "⬇ Get the card engine", "Uses the free ThorVG", "⬇ Get ThorVG"}},
        {"a browser",
         {"music"},
         true,
         {"Uses the free ThorVG", "⬇ Get ThorVG"},
         {"Cards use Chrome", "⬇ Get the card engine", "Getting the card engine…"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddPanelRun run;
        // The browser is just a file named chromium, put in place before the panel is first drawn.
        const fs::path browser = run.places.root() / "bin-a" / "chromium";
        if (c.browser) test::touch(browser);
        // These entries have no job behind them, so nothing finishes them while the frames are
        // drawn.
        for (const std::string& key : c.tasks)
            run.app.tasks.push_back({"working…", key});
        const std::string texts = run.open_sections();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text;
        for (const std::string& text : c.hidden)
            EXPECT_FALSE(test::logged_has(texts, text)) << text;
        // With no tasks listed the test says nothing about repaints.
        if (!c.tasks.empty()) {
            EXPECT_TRUE(run.ui.ctx.repaint_at.has_value()) << "spinners turn";
        }
    }
}

TEST(AddPanel, ASnippetChosenFromTheMenuIsInsertedOnceAndSelected) {
    AddPanelRun run;
    const std::size_t before = run.app.project.elements.size();
    run.frame();
    run.click("✚ Add a snippet…");
    // The menu is a window of its own, named after the popup's id, and its items have to be
    // pressed in that window instead of in "add_panel".
    ASSERT_NE(ImGui::FindWindowByName(AddPanelRun::snippet_menu().c_str()), nullptr);
    run.click("Hook question", AddPanelRun::snippet_menu().c_str());
    const std::size_t after = run.app.project.elements.size();
    // More than one item has to come in, so a snippet that added a single element would fail.
    EXPECT_GT(after, before + 1);
    // New items go at the end. With n items before, the indices 0 to n - 1 are taken, so the first
    // new one has index n, which is the old size.
    EXPECT_EQ(run.app.selection, before);
    EXPECT_TRUE(run.app.open_content_section);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the choice closes it";
    // A choice kept from one frame to the next would insert the snippet again here.
    for (int k = 0; k < 3; ++k)
        run.frame();
    EXPECT_EQ(run.app.project.elements.size(), after) << "the next frames start with no choice";
}

// Passes once add_element places items.
TEST(AddPanel, EachAddButtonAddsOneItemPerClick) {
    // The card buttons exist only while the card section is open; ✚ Text is in the row that shows
    // from the start.
    const struct {
        const char* label;
        bool in_cards;
    } cases[] = {{"✚ Text", false}, {"📊 Chart", true}, {"⚖ Compare", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AddPanelRun run;
        const std::size_t before = run.app.project.elements.size();
        if (c.in_cards) {
            run.open_sections();
        } else {
            run.frame();
        }
        run.click(c.label);
        // click() has already drawn two frames after the press. These three more would show a
        // press that is acted on again.
        for (int k = 0; k < 3; ++k)
            run.frame();
        EXPECT_EQ(run.app.project.elements.size(), before + 1);
        EXPECT_TRUE(run.app.open_content_section);
    }
}

// Passes once the engine downloads start. Each download asks a local server that has nothing;
// the test waits for both outcomes.
TEST(AddPanel, TheGetButtonsClickedTwiceStartOneDownloadEach) {
    AddPanelRun run;
    test::FixtureServer server;
    // Keeps the requests to the local server from going through a proxy set in the environment.
    const test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    set_card_engine_source(
        {.list_base = server.base(), .archive_host = server.base().substr(sizeof "http://" - 1)});
    set_thorvg_download_service({.index_base = server.base()});
    run.open_sections();
    // The spinner rows replace the buttons once a task is listed, so the second click goes to
    // a button no longer drawn.
    for (int k = 0; k < 2; ++k) {
        run.click("⬇ Get the card engine");
        run.click("⬇ Get ThorVG");
    }
    std::vector<std::string> keys;
    for (const Task& task : run.app.tasks)
        keys.push_back(task.key);
    // Comparing the whole list checks the order of the clicks too, and a second download of either
    // engine would make it longer.
    EXPECT_EQ(keys, (std::vector<std::string>{"cards", "thorvg"}));
    // Takes one outcome for each task, waiting up to 30 seconds for each. What the outcome says
    // doesn't matter; the wait keeps the server up until the downloads are done with it.
    for (std::size_t k = 0; k < keys.size(); ++k)
        (void)run.app.task_results.rx.recv_until(std::chrono::steady_clock::now() +
                                                 std::chrono::seconds(30));
    // The sources are not part of `run`, so without this later tests in the process would still
    // ask this server, which is gone by then.
    set_card_engine_source({});
    set_thorvg_download_service({});
}

TEST(AddPanel, TheSnippetButtonExplainsItselfOnHover) {
    AddPanelRun run;
    run.frame();
    // An ImGui id is a hash of the label within its window, so the label has to pass through
    // ui_text to match the one the panel draws.
    const ImGuiID button =
        ImGui::FindWindowByName("add_panel")->GetIDNoKeepAlive(ui_text("✚ Add a snippet…"));
    const gfx::Rect rect = add_panel_rect();
    const std::vector<test::MetItem> met =
        run.ui.items_along({rect.min.x + 40, rect.min.y}, {rect.min.x + 40, rect.min.y + 150}, [&] {
            begin_panel_window(add_panel_spec(), add_panel_rect());
            add_panel(run.app, run.ui.ctx);
            end_panel_window();
        });
    const auto hovered = std::ranges::find(met, button, &test::MetItem::id);
    ASSERT_NE(hovered, met.end());
    // The log runs to the end of the first tooltip, so the tooltip's words are in the returned
    // texts.
    const std::string texts = run.frame(hovered->middle());
    EXPECT_TRUE(test::logged_has(texts,
                                 "Adds a ready-made moment as a new shot after what's on the "
                                 "board, laid out for the video's shape"))
        << texts;
}

// The kind grid and the add row, each drawn alone in the panel's window: a group around them
// gives their extent.
TEST(AddPanel, TheButtonsKeepTheirLeastSizesAndShowTheirWholeLabels) {
    AddPanelRun run;
    std::optional<std::string> chosen;
    ImVec2 grid;
    ImVec2 row;
    float room = 0;
    std::vector<float> label_widths;
    // Draws the parts under test and measures them from inside the window, since the sizes and the
    // remaining room can be asked for only while it is being drawn.
    const auto body = [&] {
        begin_panel_window(add_panel_spec(), add_panel_rect());
        // The labels are measured with the font that is current, so the body font has to stay
        // pushed until CalcTextSize is done.
        ImGui::PushFont(ui_font(TextStyle::body));
        room = ImGui::GetContentRegionAvail().x;
        ImGui::BeginGroup();
        add_buttons(run.app, run.ui.ctx);
        ImGui::EndGroup();
        // GetItemRectSize speaks of the last item, which is the group just ended, so it must be
        // read before anything else is drawn.
        row = ImGui::GetItemRectSize();
        ImGui::BeginGroup();
        card_kind_grid(chosen);
        ImGui::EndGroup();
        grid = ImGui::GetItemRectSize();
        // The body runs once a frame; without this the list would grow by a full set of labels
        // each time.
        label_widths.clear();
        for (const CardKind& kind : CARD_KINDS) {
            const std::string label = std::string(kind.icon) + " " + std::string(kind.title);
            label_widths.push_back(ImGui::CalcTextSize(ui_text(label)).x);
        }
        ImGui::PopFont();
        end_panel_window();
    };
    // Each frame overwrites the measurements, so the checks below see those of the second one.
    run.ui.frame(body);
    run.ui.frame(body);

    EXPECT_EQ(row.y, 30.0f);
    // Two buttons of at least 94 with one gap between them: 188 plus the style's spacing.
    EXPECT_GE(row.x, 2 * 94.0f + ImGui::GetStyle().ItemSpacing.x);
    EXPECT_EQ(grid.y, 7 * 24.0f + 6 * 4.0f) << "seven rows of 24, 4 apart";
    EXPECT_NEAR(grid.x, room, 0.5f) << "two cells across the room";
    // The two cells share the room less the gap of 4. A room of 200 would give cells of 98, and
    // 192 is the least that still gives 94.
    const float cell = (room - 4.0f) / 2.0f;
    EXPECT_GE(cell, 94.0f);
    for (std::size_t k = 0; k < CARD_KINDS.size(); ++k) {
        // The padding takes 8 in all, so a cell of 98 would hold a label of up to 90.
        EXPECT_LE(label_widths[k] + 2 * 4.0f, cell) << CARD_KINDS[k].title << ": 4 either side";
    }

    // The press is taken by the next frame's grid, which gives back the kind's key and not its
    // title.
    test::HeadlessUi::activate("⚖ Compare", "add_panel");
    run.ui.frame(body);
    EXPECT_EQ(chosen, "compare");
}

TEST(AddPanel, ASampleButtonChoosesItsFileInTheDataFolder) {
    AddPanelRun run;
    std::optional<fs::path> chosen;
    const auto body = [&] {
        begin_panel_window(add_panel_spec(), add_panel_rect());
        vector_samples(chosen);
        end_panel_window();
    };
    run.ui.frame(body);
    EXPECT_FALSE(chosen.has_value());
    test::HeadlessUi::activate("Sunrise (SVG)", "add_panel");
    run.ui.frame(body);
    const fs::path sunrise = run.places.root() / "data" / "Tavrolin" / "samples" / "sunrise.svg";
    EXPECT_EQ(chosen, sunrise);
    // The second entry of the table is the sunrise; the file on disk must hold its content
    // unchanged.
    EXPECT_EQ(test::read_file(sunrise), vector_samples_table[1].content);
}

TEST(SnippetChooser, ListsTheFourGroupsInOrderAtLeast260Wide) {
    test::HeadlessUi ui{{800, 900}};
    apply_editor_look(ImGui::GetStyle());
    std::optional<std::string> chosen;
    std::string texts;
    ImVec2 size;
    const auto body = [&] {
        // Opens the menu in the first frame and leaves it alone while it stays open.
        if (!ImGui::IsPopupOpen("menu")) ImGui::OpenPopup("menu");
        ImGui::LogToBuffer();
        if (ImGui::BeginPopup("menu")) {
            snippet_chooser(chosen);
            size = ImGui::GetWindowSize();
            // Read before EndPopup, because the end of a popup also ends ImGui's log.
            texts = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::EndPopup();
        }
    };
    // A popup takes its size from contents measured in an earlier frame, so `size` and `texts` are
    // judged after the third.
    for (int k = 0; k < 3; ++k)
        ui.frame(body);
    EXPECT_GE(size.x, 260.0f);

    std::vector<std::string> expected;
    for (const auto& [role, heading] :
         {std::pair{"hook", "Open the video"}, std::pair{"explain", "Explain"},
          std::pair{"proof", "Prove it"}, std::pair{"close", "End the video"}}) {
        expected.push_back(heading);
        // Within a group the titles are expected in the order of the table.
        for (const Snippet& snippet : SNIPPETS)
            if (snippet.role == role) expected.emplace_back(snippet.title);
    }
    // Four headings plus each snippet once. A snippet with some other role would be in no group
    // and leave the list short.
    ASSERT_EQ(expected.size(), 4u + SNIPPETS.size()) << "every snippet is in a group";
    std::size_t at = 0;
    for (const std::string& text : expected) {
        const std::size_t found = texts.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " in: " << texts;
        // Goes on past the match, so the same characters can't serve for a heading and also for a
        // title that starts with the same words.
        at = found + text.size();
    }
}

}  // namespace
}  // namespace tav
