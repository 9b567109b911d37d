/*
 * Checks the Director at three depths: its body functions drawn in a headless UI, the whole window
 * drawn alone around a fixed review, and the full editor run frame by frame, with pictures
 * compared to goldens. Buttons report through a DirectorRequests value that drawing fills in, so
 * the headless tests clear it before a draw and read it afterwards. Clicks need earlier frames: a
 * window or button must have been drawn before it can be looked up or activated. The editor runs
 * go further and check what a request did to the project, the status message and the next review.
 */
#include "panels/director_window.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "app/status_message.h"
#include "direction/auto_direct.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// Used both to pick the window's drawing function and, through ui_text, to find its "issues" child
// window, so it has to match the title the panel uses.
constexpr const char* director_window_title = "🎬 Director";

TEST(DirectorWindowBody, TheScoreAndTheDotsTakeTheirColours) {
    const ImU32 green = IM_COL32(40, 140, 80, 255);
    const ImU32 amber = IM_COL32(200, 130, 20, 255);
    const ImU32 red = IM_COL32(190, 50, 40, 255);
    const ImU32 grey = IM_COL32(110, 110, 110, 255);
    // Both sides of each threshold are listed: 85 is still green and 84 already amber, 65 is still
    // amber and 64 already red.
    const struct {
        uint32_t score;
        ImU32 colour;
    } scores[] = {{100, green}, {85, green}, {84, amber}, {65, amber}, {64, red}, {0, red}};
    for (const auto& c : scores)
        EXPECT_EQ(score_colour(c.score), c.colour) << c.score;
    // Matching is exact and case-sensitive: "High" falls to the same grey as "low" and an empty
    // severity.
    const struct {
        std::string_view severity;
        ImU32 colour;
    } dots[] = {{"high", red}, {"medium", amber}, {"low", grey}, {"", grey}, {"High", grey}};
    for (const auto& c : dots)
        EXPECT_EQ(severity_colour(c.severity), c.colour) << c.severity;
}

// The severity is passed on as a view, not copied into a string here, so give it text that
// outlives the issue; the callers here pass literals. The fix text is the same for every issue,
// which lets the tests look for one known sentence.
Issue director_issue(std::string_view severity, std::optional<std::size_t> item,
                     std::string message, std::optional<std::string> suggestion = std::nullopt) {
    return Issue{.severity = severity,
                 .item = item,
                 .message = std::move(message),
                 .fix = "Fix it this way.",
                 .suggestion = std::move(suggestion)};
}

// The body's texts in one frame, with the requests it made.
std::string director_body_texts(test::HeadlessUi& ui, const Review& review) {
    DirectorRequests requests;
    std::string texts = ui.logged_texts([&] { director_window_body(review, requests); });
    // Nothing was clicked in this frame, so a request here would mean that drawing alone triggers
    // an action.
    EXPECT_FALSE(requests.polish || requests.use_suggestion || requests.show_item);
    return texts;
}

// Items are stored from 0 and shown from 1, so index 4 reads "Show item 5". The case with item 0
// makes sure that a button depends on an item being present, not on its index being nonzero.
TEST(DirectorWindowBody, ShowsTheScoreStrengthsAndEachIssuesButtonsOnlyWhenItNamesAnItem) {
    const std::string nothing = "Nothing to fix. Export it!";
    // The lengths also pin the rounding to whole seconds: 61.6 shows 62, 0.4 shows 0, and the
    // exact half 20.5 shows 20, not 21.
    const struct {
        const char* what;
        Review review;
        std::vector<std::string> shown;  // in this order
        std::vector<std::string> absent;
    } cases[] = {
        {"strengths and no issue",
         Review{.strengths = {"Fast hook.", "Voice-over flows."},
                .issues = {},
                .score = 100,
                .length_secs = 61.6f},
         {"100", "Production score", "62 s long · 0 things to improve", "✨ Make it cinematic",
          "Bolder", "✔ Fast hook.", "✔ Voice-over flows.", nothing},
         {"Show item", "Use \""}},
        {"no strength and no issue",
         Review{.strengths = {}, .issues = {}, .score = 100, .length_secs = 0.4f},
         {"0 s long · 0 things to improve", nothing},
         {"✔"}},
        {"an issue without an item, even with a suggestion",
         Review{.strengths = {},
                .issues = {director_issue("high", std::nullopt, "The board is empty.",
                                          "Ever wondered?")},
                .score = 75,
                .length_secs = 12.0f},
         {"75", "12 s long · 1 things to improve", "The board is empty.", "Fix it this way."},
         {nothing, "Show item", "Use \"", "Ever wondered?"}},
        {"the first item without a suggestion, then one with",
         Review{.strengths = {"Fast hook."},
                .issues = {director_issue("low", 0, "Shots are static."),
                           director_issue("medium", 4, "The opening line is flat.",
                                          "Ever wondered how plants grow?")},
                .score = 87,
                .length_secs = 20.5f},
         {"87", "20 s long · 2 things to improve", "✔ Fast hook.", "Shots are static.",
          "Fix it this way.", "Show item 1", "The opening line is flat.",
          "Use \"Ever wondered how plants grow?\"", "Show item 5"},
         {nothing}},
    };
    test::HeadlessUi ui({440, 900});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string texts = director_body_texts(ui, c.review);
        // Each search starts where the last match ended, which enforces the order: "Show item 1"
        // has to come after the first issue's fix and before the second issue's message.
        std::size_t from = 0;
        for (const std::string& text : c.shown) {
            const std::size_t at = texts.find(text, from);
            EXPECT_NE(at, std::string::npos) << text << " after " << from << " in " << texts;
            // After a miss the position stays at the last match, so the remaining texts are still
            // checked and one failure doesn't cause a string of others.
            if (at != std::string::npos) from = at + text.size();
        }
        for (const std::string& text : c.absent)
            EXPECT_FALSE(test::logged_has(texts, text)) << text << " in " << texts;
    }
}

TEST(DirectorWindowBody, EachButtonAsksForItsOwnRequest) {
    test::HeadlessUi ui({440, 600});
    const Issue issue = director_issue("medium", 4, "The opening line is flat.", "Why grow?");
    // Puts the preset buttons and one issue card in the same frame, so all four labels in the
    // table exist whichever one is activated.
    const auto draw = [&](DirectorRequests& requests) {
        cinematic_buttons(requests);
        review_issue_row(issue, requests);
    };
    const struct {
        const char* label;
        DirectorRequests asked;
    } cases[] = {
        {"✨ Make it cinematic", DirectorRequests{PolishChoice::cinematic, {}, {}}},
        {"Bolder", DirectorRequests{PolishChoice::bolder, {}, {}}},
        {"Use \"Why grow?\"",
         DirectorRequests{{}, std::pair{std::size_t{4}, std::string("Why grow?")}, {}}},
        {"Show item 5", DirectorRequests{{}, {}, std::size_t{4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DirectorRequests requests;
        // The first frame only makes the button known; the activation asked for after it is picked
        // up by the next frame.
        ui.frame([&] { draw(requests); });
        test::HeadlessUi::activate(c.label);
        // Cleared so that the checks see only what the activated frame asked for.
        requests = {};
        ui.frame([&] { draw(requests); });
        // All three fields are compared, so a button that also set a neighbour's request would
        // fail.
        EXPECT_EQ(requests.polish, c.asked.polish);
        EXPECT_EQ(requests.use_suggestion, c.asked.use_suggestion);
        EXPECT_EQ(requests.show_item, c.asked.show_item);
    }
}

// The window in a headless editor-sized display, drawn alone.
struct DirectorWindowRun {
    DirectorWindowRun() : ui({1360, 820}) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        // Member initialisers run before this body, so `review` is already filled although it is
        // declared last.
        app.director_window.review = KeptReview{.project = {}, .review = review};
    }
    void draw() {
        // Requests last for one draw: without this reset an earlier click would still show in
        // requests() after later frames.
        app.director_window.requests = {};
        test::window_drawing(director_window_title)(app, ui.ctx, open);
    }
    const DirectorRequests& requests() const { return app.director_window.requests; }

    // Declared before `app`, so it is constructed first and destroyed last.
    test::HeadlessUi ui;
    EditorApp app;
    bool open = true;
    // The second card names item 2, not 1, so a button that reported its card's position instead
    // of its item would be caught.
    Review review{.strengths = {"Fast hook."},
                  .issues = {director_issue("low", 0, "Shots are static."),
                             director_issue("medium", 2, "Item 3 is hard to see.")},
                  .score = 87,
                  .length_secs = 20.0f};
};

TEST(DirectorWindow, EachCardsShowItemButtonAsksForItsItem) {
    DirectorWindowRun run;
    run.ui.frame([&] { run.draw(); });
    // Dear ImGui lays windows out from sizes measured in the previous frame, so a second frame
    // lets the list's rectangle settle before it is read.
    run.ui.frame([&] { run.draw(); });
    const ImGuiWindow* list = find_child_window(ui_text(director_window_title), "issues");
    ASSERT_NE(list, nullptr);

    // Down the cards' left edge: the second card's "Show item 3" is the last button.
    const float x = list->Pos.x + 12.0f;
    const auto column =
        run.ui.items_along({x, list->Pos.y}, {x, list->Pos.y + list->Size.y}, [&] { run.draw(); });
    // Neither issue has a suggestion, so each card contributes just its "Show item" button.
    ASSERT_EQ(column.size(), 2u);
    run.ui.click(column.back().middle(), [&] { run.draw(); });
    EXPECT_EQ(run.requests().show_item, std::optional<std::size_t>(2));
    // Clicking the first card second shows that the new request replaces the 2 left by the click
    // before.
    run.ui.click(column.front().middle(), [&] { run.draw(); });
    EXPECT_EQ(run.requests().show_item, std::optional<std::size_t>(0));
    EXPECT_TRUE(run.open);
}

// The editor runs are timed from this frame: the golden picture is taken here, and any click comes
// later so that it can't show in the picture.
constexpr int director_picture_frame = 10;

// A tall board narrated throughout, after the cinematic preset, whose title only names its topic:
// its review has four strengths, an amber issue on item 1 with a new opening line and a grey one
// about the music.
Project director_picture_board() {
    Project board = starter_project();
    board.shape = Shape::Tall;
    std::get<Text>(board.elements[0].kind).text = "How plants\ngrow";
    for (std::size_t i = 0; i < board.elements.size(); ++i) {
        board.elements[i].narration = Narration{.text = "Hello there",
                                                .model = "system",
                                                .voice = "",
                                                .audio = "/clips/" + std::to_string(i) + ".wav",
                                                .secs = 2.0f,
                                                .offset = 0.0f};
    }
    apply_direction(board, false);
    // Set after the preset so that the preset can't overwrite it. The board needs at least four
    // elements for this index.
    board.elements[3].emphasis = Emphasis::None;
    return board;
}

// The editor on `board` with the Director open; `after` runs after each frame's update.
test::WindowRun director_editor_run(EditorApp& app, const Project& board, int last_frame,
                                    const std::function<void(int frame)>& after = {}) {
    app.project = board;
    // Both copies start equal, so the board handed in is not itself a pending difference when the
    // first frame runs.
    app.committed = app.project;
    app.director_window.open = true;
    test::WindowScript script;
    script.captures = {director_picture_frame};
    script.last_frame = last_frame;
    return test::run_editor(app, script, {}, after);
}

// Clicks the button `label` of the issue card `card` in the next frame, as keyboard activation
// would.
void click_in_issue_card(int card, std::string_view label) {
    ImGuiWindow* list = find_child_window(ui_text(director_window_title), "issues");
    ASSERT_NE(list, nullptr);
    // Rebuilds the button's ID as the list makes it: the window's ID, then the card's index, then
    // the label. If the cards pushed another ID or the label changed, this would activate nothing
    // and report no error.
    ImGui::ActivateItem(ImHashStr(ui_text(label), 0, list->GetIDNoKeepAlive(card)));
}

TEST(DirectorWindow, ReviewsANarratedTallBoardInTheEditorAndPutsInTheNewOpeningLine) {
    const test::TempDir temp;
    // Keeps the run's data files inside the temporary folder. Declared after `temp`, so it is
    // destroyed before the folder is.
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    EditorApp app;
    std::size_t issues_shown = 0;
    const test::WindowRun run = director_editor_run(
        app, director_picture_board(), director_picture_frame + 6, [&](int frame) {
            // Acts once, at frame 11: the picture of frame 10 is already taken, and the activation
            // lands in frame 12, leaving frames up to 16 for the edit and the fresh review.
            if (frame != director_picture_frame + 1) return;
            ASSERT_TRUE(app.director_window.review);
            // Counted now because the review is replaced once the new line is in. A failed
            // assertion above leaves only this lambda, but the count then stays 0 and fails the
            // check after the run.
            issues_shown = app.director_window.review->review.issues.size();
            click_in_issue_card(0, "Use \"Ever wondered how plants grow?\"");
        });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(issues_shown, 2u);
    test::expect_window_matches_golden("director-window", run.pictures.at(director_picture_frame));

    // The line, wrapped as wide as the old title's longest line allows; the board's review then
    // has its one other issue.
    EXPECT_EQ(std::get<Text>(app.project.elements[0].kind).text,
              "Ever\nwondered how\nplants grow?");
    EXPECT_EQ(shown_status(app, 0), "New opening line in place. Undo brings the old one back.");
    EXPECT_TRUE(app.director_window.open);
    ASSERT_TRUE(app.director_window.review);
    // Asserted, not just expected, because the next line indexes the first issue.
    ASSERT_EQ(app.director_window.review->review.issues.size(), 1u);
    EXPECT_EQ(app.director_window.review->review.issues[0].message, "There is no music.");
}

// The empty board: score 0 in red and its one issue with a red dot, without buttons.
TEST(DirectorWindow, TheEmptyBoardInTheEditor) {
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    EditorApp app;
    Project empty = starter_project();
    empty.elements.clear();
    // No click follows the picture, so the run ends shortly after it.
    const test::WindowRun run = director_editor_run(app, empty, director_picture_frame + 2);
    ASSERT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("director-window-empty",
                                       run.pictures.at(director_picture_frame));
}

}  // namespace
}  // namespace tav
