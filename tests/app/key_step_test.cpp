/*
 * Feeds made-up key presses to key_step and checks two results: what changed in the editor and
 * which presses stay in ctx.keys for the widgets. Most cases are KeyCase rows handed to
 * run_key_cases, which gives each row a new fixture and a single frame. Cases that need text
 * focus, a freshly added item, a saved file or several frames follow the same path by hand:
 * prepare the app, take the context from next_frame, put in the presses, call key_step.
 */
#include "app/key_step.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/add_choices.h"
#include "app/edit_history.h"
#include "app/fresh_item.h"
#include "model/project_file.h"
#include "platform/child_process.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// KeyPress is filled in the order key, ctrl, shift, so a bare {keys::tab} in the tables is a press
// without modifiers.
constexpr KeyPress ctrl(int key) {
    return {key, true, false};
}
constexpr KeyPress ctrl_shift(int key) {
    return {key, true, true};
}

// A recorded edit undone, so that both undo and redo have something to do.
void edit_then_undo(EditorApp& app) {
    app.project.title = "edited";
    commit_changes(app);
    undo(app);
}

// Keeps the list order, so comparing the result checks where an item stands as well as whether it
// is there.
std::vector<uint64_t> ids_of(const Project& project) {
    std::vector<uint64_t> ids;
    for (const Element& item : project.elements)
        ids.push_back(item.id);
    return ids;
}

// One row: before prepares the app ahead of the frame, and check looks at it after key_step has
// run.
struct KeyCase {
    const char* name;
    std::vector<KeyPress> presses;
    std::function<void(EditorApp&)> before;
    std::function<void(const EditorApp&)> check;
    // Left empty, it demands that key_step took every press.
    std::vector<KeyPress> left = {};  // the presses the widgets still see
};

void run_key_cases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        c.before(*f.app);
        GuiCtx& ctx = f.next_frame(1.0);
        ctx.keys = c.presses;
        key_step(*f.app, ctx);
        c.check(*f.app);
        // Must be an ASSERT, since the loop below indexes ctx.keys up to the size of c.left. It
        // returns from the whole function, so a wrong count also skips the rows that follow.
        ASSERT_EQ(ctx.keys.size(), c.left.size());
        // Shift is not compared, which is why the row for Backspace with Shift can list its
        // remaining press without it.
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(ctx.keys[i].key, c.left[i].key);
            EXPECT_EQ(ctx.keys[i].ctrl, c.left[i].ctrl);
        }
    }
}

// The ids a new fixture's elements have, in list order. The next id handed out is 6, as the Ctrl+D
// row shows.
const std::vector<uint64_t> starter_ids = {1, 2, 3, 4, 5};

// Ctrl shortcuts that act are taken out of ctx.keys, while plain keys such as Delete, Space and
// Escape act and still stay there. Rows with plain keys therefore repeat them as their last
// member.
TEST(KeyStep, EditingShortcutsAct) {
    const auto nothing = [](EditorApp&) {};
    // The selection is an index, not an id: 1 picks the element with id 2.
    const auto select_second = [](EditorApp& app) { app.selection = 1; };
    run_key_cases({
        {"Ctrl+Z undoes",
         {ctrl(keys::z)},
         [](EditorApp& app) { app.project.title = "edited"; },
         [](const EditorApp& app) {
             // The row changes the title without calling commit_changes, yet one Ctrl+Z brings the
             // old title back and leaves one step to redo, so an edit not yet recorded can be
             // undone too.
             EXPECT_EQ(app.project.title, "Big ideas");
             EXPECT_EQ(app.redo_stack.size(), 1u);
         }},
        {"Ctrl+Shift+Z redoes",
         {ctrl_shift(keys::z)},
         edit_then_undo,
         [](const EditorApp& app) { EXPECT_EQ(app.project.title, "edited"); }},
        {"Ctrl+Y redoes",
         {ctrl(keys::y)},
         edit_then_undo,
         [](const EditorApp& app) { EXPECT_EQ(app.project.title, "edited"); }},
        {"undo and redo in one frame only redo",
         {ctrl(keys::z), ctrl_shift(keys::z)},
         edit_then_undo,
         [](const EditorApp& app) {
             // A redo followed by an undo would end on "Big ideas" with one step left to redo, so
             // these two checks tell the orders apart.
             EXPECT_EQ(app.project.title, "edited");
             EXPECT_TRUE(app.redo_stack.empty());
         }},
        {"Delete removes the selected item",
         {{keys::delete_key}},
         select_second,
         [](const EditorApp& app) {
             EXPECT_EQ(ids_of(app.project), (std::vector<uint64_t>{1, 3, 4, 5}));
             // Index 1 would now mean id 3, so keeping the selection would let a second Delete
             // remove an item nobody picked.
             EXPECT_FALSE(app.selection);
         },
         {{keys::delete_key}}},
        {"Backspace with Shift removes the selected item",
         {{keys::backspace, false, true}},
         select_second,
         [](const EditorApp& app) {
             EXPECT_EQ(ids_of(app.project), (std::vector<uint64_t>{1, 3, 4, 5}));
         },
         {{keys::backspace}}},
        {"Delete without a selection does nothing",
         {{keys::delete_key}},
         nothing,
         [](const EditorApp& app) { EXPECT_EQ(ids_of(app.project), starter_ids); },
         {{keys::delete_key}}},
        {"Delete with a selection past the list only clears it",
         {{keys::delete_key}},
         [](EditorApp& app) { app.selection = 9; },
         [](const EditorApp& app) {
             // Index 9 lies beyond the five elements: nothing may be erased, and the stale index
             // is dropped.
             EXPECT_EQ(ids_of(app.project), starter_ids);
             EXPECT_FALSE(app.selection);
         },
         {{keys::delete_key}}},
        {"Ctrl+D duplicates",
         {ctrl(keys::d)},
         select_second,
         [](const EditorApp& app) {
             // The copy gets the unused id 6 and goes right behind its original. The selection
             // moves from index 1 to 2, which is the copy.
             EXPECT_EQ(ids_of(app.project), (std::vector<uint64_t>{1, 2, 6, 3, 4, 5}));
             EXPECT_EQ(app.selection, 2u);
         }},
        {"Space plays from the start",
         {{keys::space}},
         [](EditorApp& app) { app.play_time = 7.0f; },
         [](const EditorApp& app) {
             EXPECT_TRUE(app.playing && app.running);
             // Starting from the editing view discards the old time of 7.0, unlike Space during
             // playback, which resumes where it paused.
             EXPECT_EQ(app.play_time, 0.0f);
         },
         {{keys::space}}},
        {"Space on an empty board does nothing",
         {{keys::space}},
         [](EditorApp& app) { app.project.elements.clear(); },
         [](const EditorApp& app) { EXPECT_FALSE(app.playing); },
         {{keys::space}}},
        {"Escape clears the selection",
         {{keys::escape}},
         select_second,
         [](const EditorApp& app) {
             EXPECT_FALSE(app.selection);
             EXPECT_EQ(ids_of(app.project), starter_ids);
         },
         {{keys::escape}}},
        {"other keys are left to the widgets",
         {{keys::tab}, ctrl(keys::escape + 100)},
         select_second,
         [](const EditorApp& app) {
             // Holding Ctrl is not enough for a press to be taken: the unmatched Ctrl combination
             // stays in the list like Tab.
             EXPECT_EQ(app.selection, 1u);
             EXPECT_TRUE(app.undo_stack.empty());
         },
         {{keys::tab}, ctrl(keys::escape + 100)}},
    });
}

TEST(KeyStep, NothingActsWhileTextIsEditedAQuestionWaitsOrTheExportWindowIsOpen) {
    const std::vector<KeyPress> presses = {
        ctrl(keys::z), {keys::backspace}, {keys::space}, ctrl(keys::d), {keys::escape}};
    // Each press would break one of these checks if it acted: Ctrl+Z the title, Backspace and
    // Ctrl+D the ids, Escape the selection, Space the playing flag.
    const auto unchanged = [](const EditorApp& app) {
        EXPECT_EQ(app.project.title, "edited");
        EXPECT_EQ(ids_of(app.project), starter_ids);
        EXPECT_EQ(app.selection, 1u);
        EXPECT_FALSE(app.playing);
    };
    // Ctrl+Z and Ctrl+D are absent because they are taken even though they do nothing here. Under
    // text focus, further down, all five presses remain.
    const std::vector<KeyPress> untaken = {{keys::backspace}, {keys::space}, {keys::escape}};
    run_key_cases({
        {"a question pending", presses,
         [](EditorApp& app) {
             app.project.title = "edited";
             app.selection = 1;
             app.pending_action = FileAction::Quit;
         },
         unchanged, untaken},
        {"the Export video window open", presses,
         [](EditorApp& app) {
             app.project.title = "edited";
             app.selection = 1;
             app.export_window.open = true;
         },
         unchanged, untaken},
    });

    // A focused text field gets every key, shortcuts included.
    test::EditorFixture f;
    f.app->project.title = "edited";
    f.app->selection = 1;
    GuiCtx& ctx = f.next_frame(1.0);
    // The focus belongs to the context, which a KeyCase's before never receives, so this case
    // cannot be a table row.
    ctx.text_focus = true;
    ctx.keys = presses;
    key_step(*f.app, ctx);
    unchanged(*f.app);
    EXPECT_EQ(ctx.keys.size(), presses.size());
}

// Right after ✚ Text, Ctrl+Z in the new text's field undoes the adding; once anything was typed
// or another item is selected, the field keeps it. The window passes Ctrl+Z on while allowed.
TEST(KeyStep, CtrlZInAFreshItemsUntouchedFieldUndoesTheAdding) {
    struct Case {
        const char* name;
        std::function<void(EditorApp&)> after_adding;
        bool undoes;
    };
    for (const Case& c : {
             Case{"nothing typed", [](EditorApp&) {}, true},
             Case{"a letter typed",
                  [](EditorApp& app) {
                      // Adding a text selects it, so the selection is the index of the new item.
                      std::get<Text>(app.project.elements[*app.selection].kind).text = "L";
                  },
                  false},
             Case{"another item selected", [](EditorApp& app) { app.selection = 0; }, false},
         }) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        add_text_item(*f.app);
        c.after_adding(*f.app);
        GuiCtx& ctx = f.next_frame(1.0);
        // Has to run before key_step, because it decides for this frame whether Ctrl+Z may pass
        // the text focus set below.
        fresh_item_step(*f.app, ctx);
        EXPECT_EQ(ctx.undo_past_text_field, c.undoes);
        ctx.text_focus = true;
        ctx.keys = {ctrl(keys::z)};
        key_step(*f.app, ctx);
        // Five starter items and the added text make 6. When the adding is undone, 5 remain and
        // the press is taken; otherwise all 6 stay and the field still gets its Ctrl+Z.
        EXPECT_EQ(ids_of(f.app->project).size(), c.undoes ? starter_ids.size() : 6u);
        EXPECT_EQ(ctx.keys.size(), c.undoes ? 0u : 1u);
    }
}

TEST(KeyStep, CtrlSSavesToTheProjectsFile) {
    for (const KeyPress press : {ctrl(keys::s), ctrl_shift(keys::s)}) {
        SCOPED_TRACE(press.shift ? "with Shift" : "without Shift");
        // Made anew for each press, so the file saved by the first cannot satisfy the checks of
        // the second.
        test::TempDir temp;
        test::EditorFixture f;
        f.app->path = temp.path() / "story.tavrodoc";
        f.app->project.title = "Story";
        GuiCtx& ctx = f.next_frame(1.0);
        ctx.keys = {press};
        key_step(*f.app, ctx);
        EXPECT_TRUE(ctx.keys.empty());
        // Reads the file back and compares whole projects, so any field lost in saving or loading
        // fails here, not just the title.
        EXPECT_EQ(project_from_json(test::read_file(*f.app->path)).value(), f.app->project);
        EXPECT_FALSE(f.app->unsaved);
        EXPECT_FALSE(f.app->pending_action);
    }
}

TEST(KeyStep, WhilePlayingOnlySpaceAndEscapeAct) {
    test::EditorFixture f;
    f.app->selection = 1;
    f.app->playing = f.app->running = true;
    f.app->play_time = 2.0f;
    // A real child process stands in for the sound player. It sleeps far longer than the test
    // needs, so no_children_left below can only hold if pausing ended it.
    f.app->sound_preview =
        ChildProcess::start({.args = {"sleep", "30"}, .output = ChildStdout::discarded}).value();
    // Each call is one frame on the same editor, so the steps below build on one another.
    const auto frame = [&](std::vector<KeyPress> presses) {
        GuiCtx& ctx = f.next_frame(1.0);
        ctx.keys = std::move(presses);
        key_step(*f.app, ctx);
    };

    // Space pauses and stops the sound; the shortcuts of the editing view do nothing.
    frame({{keys::space}, ctrl(keys::z), {keys::delete_key}, ctrl(keys::d)});
    // Paused means playing is still true while running is false; leaving playback clears playing.
    EXPECT_TRUE(f.app->playing);
    EXPECT_FALSE(f.app->running);
    EXPECT_FALSE(f.app->sound_preview);
    EXPECT_TRUE(test::no_children_left());
    EXPECT_EQ(ids_of(f.app->project), starter_ids);
    EXPECT_EQ(f.app->selection, 1u);
    EXPECT_TRUE(f.app->undo_stack.empty());

    // Space resumes from the same time (the sound with it when ffplay is there).
    frame({{keys::space}});
    EXPECT_TRUE(f.app->running);
    EXPECT_EQ(f.app->play_time, 2.0f);

    // Escape, even with Space, goes back to editing and keeps the selection.
    frame({{keys::space}, {keys::escape}});
    // Space alone would have left playing true and only switched running, so this shows that
    // Escape wins.
    EXPECT_FALSE(f.app->playing);
    EXPECT_EQ(f.app->selection, 1u);
}

}  // namespace
}  // namespace tav
