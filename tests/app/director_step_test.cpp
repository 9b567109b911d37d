#include "app/director_step.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/same_project.h"
#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "model/views.h"
#include "render/element_size.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/offline_engines.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// Items of the starter board.
constexpr std::size_t director_title_item = 0;  // "Big ideas,\nsimply drawn"
constexpr std::size_t director_bulb_item = 1;
constexpr std::size_t director_rocket_item = 3;
constexpr std::size_t director_slogan_item = 4;  // "Start small. Launch fast."

const std::string director_line_message =
    "New opening line in place. Undo brings the old one back.";

std::string director_status(const EditorApp& app) {
    return app.status.value_or("(none)");
}

std::string& director_item_text(EditorApp& app, std::size_t index) {
    return std::get<Text>(app.project.elements[index].kind).text;
}

DirectorRequests director_asks(std::optional<PolishChoice> polish,
                               std::optional<std::pair<std::size_t, std::string>> line,
                               std::optional<std::size_t> show) {
    return DirectorRequests{.polish = polish, .use_suggestion = std::move(line), .show_item = show};
}

Narration director_clip(std::optional<std::string> audio) {
    return Narration{.text = "Hello",
                     .model = "system",
                     .voice = "",
                     .audio = std::move(audio),
                     .secs = 2.0f,
                     .offset = 0.0f};
}

TEST(DirectorRequests, APresetGivesABoardWithoutMusicABedInTheMoodOfItsVoice) {
    const struct {
        const char* what;
        void (*board)(Project&);
        PolishChoice choice;
        std::string mood;
        std::string model;
        bool music_job;
        std::size_t changes;
    } cases[] = {
        // Calm motion, two clips 5.8 s apart and a phone shape with the title first: eight groups
        // of changes.
        {"two voice-overs on a tall board",
         [](Project& p) {
             p.shape = Shape::Tall;
             p.motion = Motion::Calm;
             p.elements[director_bulb_item].narration = director_clip("/clips/1.wav");
             p.elements[director_rocket_item].narration = director_clip("/clips/3.wav");
         },
         PolishChoice::bolder, "Calm", "composer", true, 8},
        {"no voice-over", [](Project&) {}, PolishChoice::cinematic, "Corporate", "composer", true,
         4},
        {"a voice-over not made yet",
         [](Project& p) { p.elements[director_bulb_item].narration = director_clip(std::nullopt); },
         PolishChoice::cinematic, "Corporate", "composer", true, 4},
        {"music already", [](Project& p) { p.music = "/music/theme.wav"; }, PolishChoice::bolder,
         "Upbeat", "heartmula", false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir temp;  // the music's media folder
        const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
        test::EditorFixture f;
        EditorApp& app = *f.app;
        c.board(app.project);
        app.settings_state.music.mood = "Upbeat";
        app.settings_state.music.model = "heartmula";
        Project directed = app.project;
        ASSERT_EQ(apply_direction(directed, c.choice == PolishChoice::bolder).size(), c.changes);
        f.next_frame(2.0);

        run_director_requests(app, f.ctx, director_asks(c.choice, {}, {}));
        EXPECT_TRUE(same_project(app.project, directed)) << "the chosen preset, once";
        EXPECT_EQ(app.settings_state.music.mood, c.mood);
        EXPECT_EQ(app.settings_state.music.model, c.model);
        ASSERT_EQ(app.tasks.size(), c.music_job ? 1u : 0u);
        if (c.music_job) {
            EXPECT_EQ(app.tasks[0].label, "Making music…");
            EXPECT_EQ(app.tasks[0].key, "music");
        }
        EXPECT_EQ(director_status(app),
                  "Cinematic polish applied (" + std::to_string(c.changes) + " changes)");
        ASSERT_TRUE(test::drain_until_idle(app, f.ctx));
    }
}

TEST(DirectorRequests, ThePresetsDifferAndAPresetWhileMusicIsMadeStartsNoSecondJob) {
    Project cinematic = starter_project();
    cinematic.motion = Motion::Calm;
    Project bolder = cinematic;
    apply_direction(cinematic, false);
    apply_direction(bolder, true);
    EXPECT_FALSE(same_project(cinematic, bolder)) << "the preset table above tells them apart";

    test::EditorFixture f;
    f.app->tasks.push_back(Task{"Making music…", "music"});
    run_director_requests(*f.app, f.ctx, director_asks(PolishChoice::cinematic, {}, {}));
    EXPECT_EQ(f.app->tasks.size(), 1u);
    EXPECT_EQ(f.app->settings_state.music.mood, "Corporate");
    EXPECT_EQ(director_status(*f.app), "Cinematic polish applied (4 changes)");
}

TEST(DirectorRequests, ANewOpeningLineKeepsTheWidthOfASeveralLineText) {
    const struct {
        const char* what;
        std::string current;
        std::string line;
        std::string after;
    } cases[] = {
        {"longest line 11 wide: at least 12", "Hello world\nbye", "Why does the sky turn red?",
         "Why does the\nsky turn\nred?"},
        {"longest line 20 wide", "short\nWhat makes skies red", "What makes skies red at dusk?",
         "What makes skies red\nat dusk?"},
        {"characters, not bytes: 20 wide", "Crème brûlée soufflé\nfor two",
         "What makes skies red at dusk?", "What makes skies red\nat dusk?"},
        {"a carriage return is no character", "Hello world\r\nbye", "Why does the sky turn red?",
         "Why does the\nsky turn\nred?"},
        {"only a line feed: 12", "\n", "Why does the sky turn red?",
         "Why does the\nsky turn\nred?"},
        {"one line, however long", "Photosynthesis",
         "Why does a leaf need the sun, and what does it make from light?",
         "Why does a leaf need the sun, and what does it make from light?"},
        {"empty", "", "Why does the sky turn red?", "Why does the sky turn red?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::EditorFixture f;
        director_item_text(*f.app, director_title_item) = c.current;
        f.app->committed = f.app->project;
        run_director_requests(*f.app, f.ctx,
                              director_asks({}, std::pair{director_title_item, c.line}, {}));
        EXPECT_EQ(director_item_text(*f.app, director_title_item), c.after);
        EXPECT_EQ(director_status(*f.app), director_line_message);
    }
}

TEST(DirectorRequests, OneUndoBringsBackOnlyTheOldOpeningLine) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    const Vec2 bulb_before = app.project.elements[director_bulb_item].pos;
    app.project.elements[director_bulb_item].pos = bulb_before + Vec2{40, 0};  // not yet recorded
    const Project moved = app.project;

    run_director_requests(
        app, f.ctx,
        director_asks({}, std::pair{director_title_item, std::string("Why ideas?")}, {}));
    EXPECT_EQ(director_item_text(app, director_title_item), "Why ideas?");
    EXPECT_TRUE(same_project(app.committed, app.project)) << "the new line is recorded";

    undo(app);
    EXPECT_TRUE(same_project(app.project, moved)) << "the old line back, the move kept";
    undo(app);
    EXPECT_EQ(app.project.elements[director_bulb_item].pos, bulb_before);
    EXPECT_EQ(director_item_text(app, director_title_item), "Big ideas,\nsimply drawn");
}

TEST(DirectorRequests, ALineForAnItemThatIsNoTextChangesNothingButSaysItsMessage) {
    for (const std::size_t index : {director_rocket_item, std::size_t{5}, std::size_t{1} << 40}) {
        SCOPED_TRACE(index);
        test::EditorFixture f;
        const Project before = f.app->project;
        run_director_requests(*f.app, f.ctx,
                              director_asks({}, std::pair{index, std::string("Why rockets?")}, {}));
        EXPECT_TRUE(same_project(f.app->project, before));
        EXPECT_TRUE(f.app->undo_stack.empty());
        EXPECT_FALSE(f.app->unsaved);
        EXPECT_EQ(director_status(*f.app), director_line_message);
    }
}

TEST(DirectorRequests, ShowingAnItemSelectsAndViewsIt) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    const Camera own{{123.5f, -45.25f}, 1.25f};
    app.project.elements[director_rocket_item].camera = own;

    run_director_requests(app, f.ctx, director_asks({}, {}, director_rocket_item));
    EXPECT_EQ(app.selection, std::optional<std::size_t>(director_rocket_item));
    EXPECT_EQ(app.view_centre, own.center);
    EXPECT_EQ(app.view_zoom, own.zoom);

    const Camera fitted = element_view(app.project, director_slogan_item, item_measure(f.fonts));
    run_director_requests(app, f.ctx, director_asks({}, {}, director_slogan_item));
    EXPECT_EQ(app.selection, std::optional<std::size_t>(director_slogan_item));
    EXPECT_EQ(app.view_centre, fitted.center);
    EXPECT_EQ(app.view_zoom, fitted.zoom);
    EXPECT_TRUE(app.view_fitted) << "the board's first fit must not replace the view";

    // An index past the items: nothing moves.
    run_director_requests(app, f.ctx, director_asks({}, {}, 5));
    EXPECT_EQ(app.selection, std::optional<std::size_t>(director_slogan_item));
    EXPECT_EQ(app.view_centre, fitted.center);
}

TEST(DirectorRequests, AllThreeInOneFrameRunPresetThenLineThenShow) {
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::EditorFixture f;
    EditorApp& app = *f.app;
    run_director_requests(app, f.ctx,
                          director_asks(PolishChoice::cinematic,
                                        std::pair{director_title_item, std::string("Why ideas?")},
                                        director_title_item));
    // The preset came first: the line's step records it, and Undo keeps it.
    EXPECT_EQ(director_status(app), director_line_message);
    EXPECT_EQ(app.selection, std::optional<std::size_t>(director_title_item));
    EXPECT_EQ(app.undo_stack.size(), 2u);
    undo(app);
    EXPECT_EQ(director_item_text(app, director_title_item), "Big ideas,\nsimply drawn");
    EXPECT_EQ(app.project.camera_style, CameraStyle::Swoop);
    ASSERT_TRUE(test::drain_until_idle(app, f.ctx));
}

// Records the reviews the window's hook was given and asks for what a test gives it.
struct DirectorHookLog {
    std::vector<Review> reviews;
    bool close = false;
    DirectorRequests asked;

    WindowDraw hook() {
        return [this](EditorApp& app, GuiCtx&, bool& open) {
            ASSERT_TRUE(app.director_window.review);
            const Review& review = app.director_window.review->review;
            DirectorRequests& requests = app.director_window.requests;
            EXPECT_TRUE(open);
            EXPECT_FALSE(requests.polish || requests.use_suggestion || requests.show_item)
                << "every frame starts with no request";
            reviews.push_back(review);
            if (close) open = false;
            requests = asked;
        };
    }
};

bool director_same_review(const Review& a, const Review& b) {
    return a.score == b.score && a.length_secs == b.length_secs && a.strengths == b.strengths &&
           a.issues == b.issues;
}

TEST(DirectorWindowStep, ReviewsTheBoardAsItIsInEveryFrame) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    DirectorHookLog window;

    director_window_step(app, f.ctx, window.hook());
    EXPECT_TRUE(window.reviews.empty()) << "a closed window reviews nothing";
    EXPECT_FALSE(app.director_window.review);

    app.director_window.open = true;
    director_window_step(app, f.ctx, window.hook());
    ASSERT_TRUE(app.director_window.review);
    EXPECT_TRUE(director_same_review(window.reviews[0], review_project(app.project)));
    // A mark in the kept review shows whether the next frame reviews afresh.
    constexpr uint32_t kept_mark = 12345;
    app.director_window.review->review.score = kept_mark;
    director_window_step(app, f.ctx, window.hook());
    ASSERT_EQ(window.reviews.size(), 2u);
    EXPECT_EQ(window.reviews[1].score, kept_mark) << "an unchanged board keeps its review";

    // An edit between frames: the next frame's review is the edited board's.
    director_item_text(app, director_title_item) = "What if you could draw any idea?";
    director_window_step(app, f.ctx, window.hook());
    ASSERT_EQ(window.reviews.size(), 3u);
    EXPECT_FALSE(director_same_review(window.reviews[0], window.reviews[2]));
    EXPECT_TRUE(director_same_review(window.reviews[2], review_project(app.project)));

    // A request changes the board after the window: the frame after reviews the change.
    window.asked.use_suggestion = std::pair{director_title_item, std::string("Photosynthesis")};
    director_window_step(app, f.ctx, window.hook());
    window.asked = {};
    director_window_step(app, f.ctx, window.hook());
    ASSERT_EQ(window.reviews.size(), 5u);
    EXPECT_TRUE(director_same_review(window.reviews[4], review_project(app.project)));
    EXPECT_FALSE(director_same_review(window.reviews[3], window.reviews[4]));

    window.close = true;
    director_window_step(app, f.ctx, window.hook());
    EXPECT_FALSE(app.director_window.open);
    EXPECT_FALSE(app.director_window.review) << "a closed window keeps no copy of the board";

    // Without a hook (nothing drawn) the window stays as it is.
    app.director_window.open = true;
    director_window_step(app, f.ctx, {});
    EXPECT_TRUE(app.director_window.open);
}

}  // namespace
}  // namespace tav
