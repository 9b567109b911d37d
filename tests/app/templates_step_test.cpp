#include "app/templates_step.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "direction/video_templates.h"
#include "model/timing.h"
#include "tests/app/editor_fixture.h"

namespace tav {
namespace {

// A templates window drawn by a stand-in: it asks for `asked`, and clears its open flag when
// `close` is set.
struct TemplatesHookStandIn {
    TemplateRequests asked;
    bool close = false;
    int calls = 0;
    WindowDraw hook() {
        return [this](EditorApp& app, GuiCtx&, bool& open) {
            ++calls;
            app.templates_window.requests = asked;
            if (close) open = false;
        };
    }
};

// Requests that ask for one thing each.
TemplateRequests template_choice_request(std::string key) {
    TemplateRequests requests;
    requests.choose = std::move(key);
    return requests;
}
TemplateRequests template_shape_request(Shape shape) {
    TemplateRequests requests;
    requests.picked_shape = shape;
    return requests;
}

struct TemplatesStep : testing::Test, test::EditorFixture {
    // Fills the form for the key the window starts with, `explain`, so that make() has answers to
    // build from.
    TemplatesStep() {
        next_frame(1.0);
        app->templates_window.fields = template_examples(app->templates_window.key);
        app->templates_window.open = true;
    }
    void make() {
        TemplateRequests requests;
        requests.make = true;
        run_template_requests(*app, ctx, requests);
    }
};

TEST_F(TemplatesStep, ChoosingATemplateResetsTheFormToItsExamples) {
    const struct {
        const char* what;
        const char* key;
    } cases[] = {
        {"another template", "tips"},
        {"the template already shown", "explain"},
        {"a key that names none", "no-such-template"},
    };
    // Both fields set by hand must vanish, so the form is replaced and not merged, even when the
    // same template is chosen again. A key that names none is still stored; its error appears when
    // a build is asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->templates_window.key = "explain";
        app->templates_window.fields = template_examples("explain");
        app->templates_window.fields["question"] = "Typed by hand";
        app->templates_window.fields["stray"] = "left from before";
        run_template_requests(*app, ctx, template_choice_request(c.key));
        EXPECT_EQ(app->templates_window.key, c.key);
        EXPECT_EQ(app->templates_window.fields, template_examples(c.key));
        EXPECT_TRUE(app->templates_window.open);
    }
}

// A request without a shape means no change, not a return to the board's shape. Picking leaves the
// board's items alone, as the choice is used at the next build.
TEST_F(TemplatesStep, APickedShapeStaysUntilAnotherIsPicked) {
    run_template_requests(*app, ctx, template_shape_request(Shape::Square));
    EXPECT_EQ(app->templates_window.shape, Shape::Square);
    run_template_requests(*app, ctx, TemplateRequests{});
    EXPECT_EQ(app->templates_window.shape, Shape::Square);
    app->project.shape = Shape::Tall;
    run_template_requests(*app, ctx, template_shape_request(Shape::Wide));
    EXPECT_EQ(app->templates_window.shape, Shape::Wide);
    EXPECT_TRUE(app->project.elements == starter_project().elements) << "the board is untouched";
}

TEST_F(TemplatesStep, TheVideoTakesThePickedShapeElseTheBoards) {
    const struct {
        Shape board;
        std::optional<Shape> picked;
        Shape video;
    } cases[] = {
        {Shape::Tall, std::nullopt, Shape::Tall},
        {Shape::Tall, Shape::Wide, Shape::Wide},
        {Shape::Wide, Shape::Square, Shape::Square},
        {Shape::Square, std::nullopt, Shape::Square},
    };
    // A picked shape wins, so a Tall board with Wide picked gives a Wide video; with none picked
    // the board's own is used. The board is set anew each time because the build before it
    // replaced the project, and committed so that the reset isn't taken for an edit.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.video));
        app->project = starter_project();
        app->project.shape = c.board;
        app->committed = app->project;
        app->templates_window.shape = c.picked;
        make();
        EXPECT_EQ(app->project.shape, c.video);
        EXPECT_FALSE(app->project.elements.empty());
    }
}

TEST_F(TemplatesStep, ABuildReplacesTheBoardKeepsItsLookAndReportsTheLength) {
    Project& board = app->project;
    board.title = "My old board";
    board.background = {20, 40, 30};
    board.hand = Pen::Chalk;
    board.music = "/music/song.wav";
    board.click_to_advance = true;
    app->committed = board;
    // The selection, the fitted view and the shape preview all describe the old board. Kept after
    // a build they would describe something that is gone, so each must be cleared.
    app->selection = 1;
    app->view_fitted = true;
    app->shape_preview_project = board;
    // A copy, because `board` refers to the live project and changes with the build.
    const Project old = board;

    make();
    const Project& built = app->project;
    EXPECT_FALSE(app->templates_window.open);
    ASSERT_GT(built.elements.size(), 3u);
    // Ids go on from the old board's counter, so a first id at or above `next_id` can't belong to
    // an old item.
    EXPECT_TRUE(built.elements.front().id >= old.next_id) << "no item of the old board is kept";
    // The old title is dropped, so the template names the video after its question.
    EXPECT_EQ(built.title, "Why are leaves green?");
    EXPECT_EQ(built.background, old.background);
    EXPECT_EQ(built.hand, old.hand);
    EXPECT_EQ(built.music, old.music);
    EXPECT_EQ(built.click_to_advance, old.click_to_advance);
    for (const Element& item : built.elements) {
        if (item.narration) {
            EXPECT_FALSE(item.narration->model.empty()) << "a voice is set";
        }
    }
    EXPECT_FALSE(app->selection);
    EXPECT_FALSE(app->view_fitted);
    EXPECT_FALSE(app->shape_preview_project);
    EXPECT_TRUE(built == app->committed) << "the build is one recorded step";
    EXPECT_TRUE(app->unsaved);
    const std::string ready = fmt::format(
        "Your video is ready ({:.0f} s). Press Play to watch it. Undo brings your old board back.",
        compute_total_secs(built));
    EXPECT_EQ(app->status, ready);

    undo(*app);
    EXPECT_TRUE(app->project == old);
}

// The build finds an edit that was never recorded and records it before replacing the board. That
// gives three steps, original to edited to first build to second, and each undo takes back one.
TEST_F(TemplatesStep, UndoStepsBackOneBuildAndThenTheEditBeforeIt) {
    const Project original = app->project;
    app->project.title = "Edited, not yet recorded";
    const Project edited = app->project;
    make();
    const Project first = app->project;
    app->templates_window.open = true;
    app->templates_window.key = "tips";
    app->templates_window.fields = template_examples("tips");
    make();
    EXPECT_FALSE(app->project == first);

    undo(*app);
    EXPECT_TRUE(app->project == first);
    undo(*app);
    EXPECT_TRUE(app->project == edited) << "the edit before the first build is its own step";
    undo(*app);
    EXPECT_TRUE(app->project == original);
}

// A failed build must leave the undo stack as it was: an extra step there would make the next Undo
// seem to do nothing. The reason goes to the status line, where it can be read once the window has
// closed.
TEST_F(TemplatesStep, AFailedBuildKeepsTheBoardShowsWhyAndClosesTheWindow) {
    app->templates_window.key = "no-such-template";
    app->templates_window.fields = {{"question", "Why?"}};
    const Project old = app->project;
    const std::size_t steps = app->undo_stack.size();
    make();
    EXPECT_TRUE(app->project == old);
    EXPECT_EQ(app->undo_stack.size(), steps);
    EXPECT_EQ(app->status, unknown_template_message("no-such-template"));
    EXPECT_TRUE(
        app->status->starts_with("No template called 'no-such-template'. Options: explain"));
    EXPECT_FALSE(app->templates_window.open);
}

TEST_F(TemplatesStep, TheStepDrawsOnlyAnOpenWindowAndCarriesOutItsRequests) {
    TemplatesHookStandIn window;
    window.asked.choose = "tips";
    // With the window closed the hook isn't called, so the waiting `tips` request has no effect
    // and the key keeps its first value.
    app->templates_window.open = false;
    templates_window_step(*app, ctx, window.hook());
    EXPECT_EQ(window.calls, 0);
    EXPECT_EQ(app->templates_window.key, "explain");

    app->templates_window.open = true;
    templates_window_step(*app, ctx, window.hook());
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(app->templates_window.key, "tips");
    EXPECT_EQ(app->templates_window.fields, template_examples("tips"));
    EXPECT_TRUE(app->templates_window.open);

    // Cleared so that closing is tested alone, without another template choice.
    window.asked = {};
    window.close = true;
    templates_window_step(*app, ctx, window.hook());
    EXPECT_FALSE(app->templates_window.open) << "its close button";

    // A build closes the window though the window itself stayed open.
    window.asked.make = true;
    window.close = false;
    app->templates_window.open = true;
    templates_window_step(*app, ctx, window.hook());
    EXPECT_FALSE(app->templates_window.open);
    EXPECT_TRUE(app->status && app->status->starts_with("Your video is ready")) << *app->status;
}

}  // namespace
}  // namespace tav
