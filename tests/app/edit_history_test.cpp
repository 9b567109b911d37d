/*
 * Exercises undo and redo, which work on whole copies of the project. commit_changes compares the
 * project with the last committed copy and, when they differ, puts the old copy on the undo stack;
 * undo and redo then move states between the two stacks. The tests edit app.project directly and
 * commit where a frame would, so an edit left uncommitted is deliberate. The comparison itself,
 * same_project, is tested here too, because a wrong answer from it would record false steps.
 */
#include "app/edit_history.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/same_project.h"
#include "app/starter_project.h"

namespace tav {
namespace {

// Sets the committed copy equal to the project, so the first commit_changes sees only what the
// test has edited. The copy is taken from app.project because the parameter has already been moved
// from.
EditorApp editor_on(Project project) {
    EditorApp app;
    app.project = std::move(project);
    app.committed = app.project;
    return app;
}

// Lists titles from the oldest step to the newest, since steps are pushed at the back.
std::vector<std::string> titles(const std::vector<Project>& stack) {
    std::vector<std::string> out;
    for (const Project& p : stack)
        out.push_back(p.title);
    return out;
}

TEST(EditHistory, KeepsTheNewest200StepsWhicheverWayTheyArePushed) {
    EditorApp app = editor_on(new_project());
    // Each commit pushes the state before it, so 201 commits push the empty title and then "1" to
    // "200". That is one too many, and the oldest goes.
    for (int step = 1; step <= 201; ++step) {
        app.project.title = std::to_string(step);
        commit_changes(app);
    }
    ASSERT_EQ(app.undo_stack.size(), 200u);
    // The start (empty title) can no longer be reached; step 1's state is the oldest.
    EXPECT_EQ(app.undo_stack.front().title, "1");
    EXPECT_EQ(app.undo_stack.back().title, "200");

    // A redo pushes too, and trims as well.
    undo(app);
    EXPECT_EQ(app.project.title, "200");
    // The undo left 199 steps, and the redo pushes "200" again to make 200.
    redo(app);
    EXPECT_EQ(app.project.title, "201");
    EXPECT_EQ(app.undo_stack.size(), 200u);
    // This push makes 201, so "1" is dropped and "2" becomes the oldest.
    push_undo_step(app, new_project());
    EXPECT_EQ(app.undo_stack.size(), 200u);
    EXPECT_EQ(app.undo_stack.front().title, "2");
}

TEST(EditHistory, UndoRecordsThePendingEditFirstAndRedoBringsItBack) {
    EditorApp app = editor_on(starter_project());
    app.project.title = "edited";  // not yet recorded
    // The pending edit is committed first, which pushes "Big ideas"; the undo then takes that
    // state back and moves "edited" to the redo stack. Without that first commit there would be
    // nothing to undo and no way back to the edit.
    undo(app);
    EXPECT_EQ(app.project.title, "Big ideas");
    EXPECT_EQ(titles(app.redo_stack), std::vector<std::string>{"edited"});
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_TRUE(app.unsaved);
    // The committed copy has to follow the undo, or the next commit would record the undo itself
    // as a new edit.
    EXPECT_EQ(app.committed, app.project);

    redo(app);
    EXPECT_EQ(app.project.title, "edited");
    EXPECT_EQ(titles(app.undo_stack), std::vector<std::string>{"Big ideas"});
    EXPECT_TRUE(app.redo_stack.empty());

    // A new step after an undo leaves nothing to redo.
    undo(app);
    app.project.title = "other";
    commit_changes(app);
    EXPECT_TRUE(app.redo_stack.empty());
    redo(app);
    EXPECT_EQ(app.project.title, "other");
}

TEST(EditHistory, RedoKeepsEditsMadeInTheSameFrame) {
    EditorApp app = editor_on(starter_project());
    app.project.title = "edited";
    undo(app);
    app.project.elements.pop_back();  // not recorded before the redo
    // Redo pushes the project as it stands, with four items, instead of committing first. A commit
    // here would push the five-item state and empty the redo stack, leaving nothing to redo.
    redo(app);
    ASSERT_EQ(app.undo_stack.size(), 1u);
    EXPECT_EQ(app.undo_stack.back().elements.size(), 4u);
}

TEST(EditHistory, NothingToDoChangesNothing) {
    EditorApp app = editor_on(starter_project());
    undo(app);
    redo(app);
    commit_changes(app);
    EXPECT_FALSE(app.unsaved);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_TRUE(app.redo_stack.empty());
}

// The selection is an index, not an item's id, so it is checked against the item count after the
// step. With three items left, 2 is the last valid index, while 3 and 4 are cleared.
TEST(EditHistory, SelectionSurvivesOnlyWhileItsIndexIsInRange) {
    struct Case {
        std::size_t selected;
        std::optional<std::size_t> after;
    };
    for (const Case c : {Case{2, 2}, Case{3, std::nullopt}, Case{4, std::nullopt}}) {
        EditorApp app = editor_on(starter_project());
        // The two commits leave a five-item and then a three-item state on the undo stack, so a
        // single undo reaches three items.
        app.project.elements.resize(3);
        commit_changes(app);
        app.project.elements = starter_project().elements;
        commit_changes(app);
        // Undo to three items, then redo back to five.
        app.selection = c.selected;
        undo(app);
        EXPECT_EQ(app.selection, c.after) << c.selected;
        app.selection = 2;
        redo(app);
        EXPECT_EQ(app.selection, 2u);
    }
}

// Undo and redo leave the board view to be fitted again when whole shots come, go or move; an
// item moved on its own keeps the view where the user put it.
TEST(EditHistory, StepsThatChangeShotsRefitTheBoardView) {
    struct Case {
        // The edits are lambdas that capture nothing, so they convert to the plain function
        // pointer below.
        const char* edit;
        void (*apply)(Project&);
        bool refit;
    };
    const Case cases[] = {
        {"item added",
         [](Project& p) {
             p.elements.push_back(new_element(p, Drawing{"Rocket"}, {4000, 0}));
         },
         true},
        {"item removed", [](Project& p) { p.elements.pop_back(); }, true},
        {"own camera",
         [](Project& p) {
             p.elements[1].camera = Camera{{900, 40}, 2.0f};
         },
         true},
        {"shape", [](Project& p) { p.shape = Shape::Tall; }, true},
        {"play order", [](Project& p) { std::swap(p.elements[0], p.elements[1]); }, true},
        {"item moved", [](Project& p) { p.elements[1].pos.x += 300.0f; }, false},
        {"title", [](Project& p) { p.title = "Renamed"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        EditorApp app = editor_on(starter_project());
        c.apply(app.project);
        commit_changes(app);
        // Set before each step, so that a false value afterwards can only come from that step.
        // Both directions are checked, as undoing an added item removes a shot and redoing it
        // brings one back.
        app.view_fitted = true;
        undo(app);
        EXPECT_EQ(app.view_fitted, !c.refit);
        app.view_fitted = true;
        redo(app);
        EXPECT_EQ(app.view_fitted, !c.refit);
    }
}

TEST(EditHistory, DuplicatesTheSelectedItemRightAfterIt) {
    EditorApp app = editor_on(starter_project());
    app.project.elements[2].camera = Camera{{10, 20}, 2.0f};
    app.project.elements[2].narration =
        Narration{.text = "Look", .model = {}, .voice = {}, .audio = {}};
    // A copy, not a reference: inserting the duplicate may move the vector's storage.
    const Element original = app.project.elements[2];
    const uint64_t next_id = app.project.next_id;
    app.selection = 2;

    duplicate_selected(app);

    ASSERT_EQ(app.project.elements.size(), 6u);
    EXPECT_EQ(app.selection, 3u);
    const Element& copy = app.project.elements[3];
    EXPECT_EQ(copy.id, next_id);
    EXPECT_EQ(app.project.next_id, next_id + 1);
    EXPECT_EQ(copy.pos, (Vec2{original.pos.x + 60, original.pos.y + 60}));
    // The duplicate keeps the narration but not the item's own camera, which was set above so that
    // there is one to lose.
    EXPECT_FALSE(copy.camera);
    EXPECT_EQ(copy.narration, original.narration);
    EXPECT_EQ(app.project.elements[2], original);
    // The item that was at index 3 has moved to index 4 with its id unchanged.
    EXPECT_EQ(app.project.elements[4].id, 4u);
    // Recorded by the next commit, as one step.
    EXPECT_TRUE(app.undo_stack.empty());
    commit_changes(app);
    EXPECT_EQ(app.undo_stack.size(), 1u);

    // Without a selection, duplicating does nothing.
    app.selection.reset();
    duplicate_selected(app);
    EXPECT_EQ(app.project.elements.size(), 6u);
}

// Each case puts NaN in the same field of two equal projects, which must still match, then changes
// one side to 1, which must not.
TEST(SameProject, ComparesFloatsNumericallyWithNaNEqualToNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*change)(Project&, float);
        bool same;
    };
    const Case cases[] = {
        {"a project NaN", [](Project& p, float v) { p.music_volume = v; }, true},
        {"an optional NaN", [](Project& p, float v) { p.music_bpm = v; }, true},
        {"an item NaN", [](Project& p, float v) { p.elements[1].rotation = v; }, true},
        {"a point NaN", [](Project& p, float v) { p.elements[1].pos.x = v; }, true},
        {"a text size NaN",
         [](Project& p, float v) { std::get<Text>(p.elements[0].kind).size = v; }, true},
        {"a camera NaN",
         [](Project& p, float v) {
             p.elements[0].camera = Camera{{v, 0}, 1};
         },
         true},
    };
    for (const Case& c : cases) {
        Project a = starter_project();
        Project b = a;
        c.change(a, nan);
        c.change(b, nan);
        EXPECT_EQ(same_project(a, b), c.same) << c.what;
        c.change(b, 1.0f);
        EXPECT_FALSE(same_project(a, b)) << c.what;
    }
    Project zero = starter_project();
    Project negative_zero = zero;
    zero.elements[3].rotation = 0.0f;
    // The two zeros differ in their bits but are equal as numbers, so comparing raw memory would
    // wrongly report a change.
    negative_zero.elements[3].rotation = -0.0f;
    EXPECT_TRUE(same_project(zero, negative_zero));
    negative_zero.elements[3].kind = Drawing{"Rocket!"};
    EXPECT_FALSE(same_project(zero, negative_zero));
}

// NaN is not equal to itself, so with plain float comparison all five commits would find a change
// and push a step. Only the first one may, as it records the edit to scale.
TEST(EditHistory, ANaNFieldRecordsOneStepNotOnePerFrame) {
    EditorApp app = editor_on(starter_project());
    app.project.elements[1].scale = std::numeric_limits<float>::quiet_NaN();
    for (int frame = 0; frame < 5; ++frame)
        commit_changes(app);
    EXPECT_EQ(app.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tav
