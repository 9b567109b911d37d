// The add panel in the editor's window, through the real runner (run through tools/with-display).
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/add_choices.h"
#include "app/starter_project.h"
#include "model/project_file.h"
#include "panels/add_panel.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

constexpr int captured_frame = 12;

// The editor on the starter project with its second item selected; `after` runs after each
// frame's update.
WindowPicture add_panel_picture(const std::function<void(int frame)>& after) {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    test::WindowScript script;
    script.captures = {captured_frame};
    script.last_frame = captured_frame + 2;
    test::WindowRun run = test::run_editor(app, script, {}, after);
    EXPECT_EQ(run.exit_code, 0);
    return std::move(run.pictures.at(captured_frame));
}

TEST(AddPanelWindow, TheSnippetMenuOpensUnderItsButton) {
    const test::CardEnginePlaces places;  // a data folder of its own
    const WindowPicture picture = add_panel_picture([](int frame) {
        if (frame == 3) test::HeadlessUi::activate("✚ Add a snippet…", "add_panel");
    });
    test::expect_window_matches_golden("add-panel-snippet-menu", picture);
}

TEST(AddPanelWindow, WithoutBrowserOrEngineBothSectionsOfferTheirDownloads) {
    const test::CardEnginePlaces places;
    ASSERT_FALSE(thorvg_loaded()) << "this process has no vector engine";
    const WindowPicture picture = add_panel_picture([](int frame) {
        if (frame == 0) open_add_sections();
    });
    test::expect_window_matches_golden("add-panel-no-engines", picture);
}

// A new item's text field in the window: what ✚ Text or a snippet added, with the field focused
// from frame `focused_by` on, then the keys of `script`.
struct FreshField {
    EditorApp app;
    bool focused = false;  // the field held the keyboard focus at `focused_by`
};

constexpr int add_frame = 3;
constexpr int focused_by = 7;

enum class Adding { text_button, snippet };

FreshField run_fresh_field(Adding adding, const std::vector<test::ScriptedEvent>& events) {
    FreshField f;
    f.app.project = starter_project();
    f.app.committed = f.app.project;
    f.app.selection = 1;
    test::WindowScript script;
    script.events = events;
    script.last_frame = 16;
    const test::WindowRun run = test::run_editor_frames(
        f.app, script,
        [&](int frame, GuiCtx& ctx) {
            // As the snippet menu's choice does, inside the frame.
            if (frame == add_frame && adding == Adding::snippet)
                insert_chosen_snippet(f.app, ctx, "definition");
        },
        [&](int frame, GuiCtx&) {
            if (frame == add_frame && adding == Adding::text_button)
                test::HeadlessUi::activate("✚ Text", "add_panel");
            if (frame == focused_by) f.focused = ImGui::GetIO().WantTextInput;
        });
    EXPECT_EQ(run.exit_code, 0);
    return f;
}

test::ScriptedEvent typed_at(int frame, char32_t c) {
    return {frame, [c](WindowEvents& events) { events.typed(c); }};
}

// Ctrl+Z as the keyboard sends it: Ctrl goes down, then Z, and both come up.
std::vector<test::ScriptedEvent> ctrl_z_at(int frame) {
    return {{frame, [](WindowEvents& e) { e.key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0); }},
            {frame + 1, [](WindowEvents& e) { e.key(GLFW_KEY_Z, GLFW_PRESS, GLFW_MOD_CONTROL); }},
            {frame + 2, [](WindowEvents& e) { e.key(GLFW_KEY_Z, GLFW_RELEASE, GLFW_MOD_CONTROL); }},
            {frame + 2, [](WindowEvents& e) {
                 e.key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL);
             }}};
}

// Typing right after ✚ Text replaces the words, and the new item stands at whole units.
TEST(AddPanelWindow, TypingAfterTheTextButtonReplacesItsWords) {
    const FreshField f =
        run_fresh_field(Adding::text_button, {typed_at(8, U'H'), typed_at(9, U'i')});
    ASSERT_TRUE(f.focused) << "the new text's field takes the keyboard focus";
    ASSERT_EQ(f.app.project.elements.size(), starter_project().elements.size() + 1);
    const Element& added = f.app.project.elements[2];
    EXPECT_EQ(std::get<Text>(added.kind).text, "Hi");
    // Saved as written: whole units, whichever point the fitted view gave.
    const auto saved = project_from_json(project_to_json(f.app.project).value());
    ASSERT_TRUE(saved) << saved.error();
    const Vec2 pos = saved->elements[2].pos;
    EXPECT_EQ(pos.x, std::round(pos.x));
    EXPECT_EQ(pos.y, std::round(pos.y));
}

// Ctrl+Z right after adding, with the new field focused and nothing typed, undoes the adding;
// once a letter was typed, it stays with the field, which takes the letter out.
TEST(AddPanelWindow, CtrlZRightAfterAddingUndoesItUntilSomethingIsTyped) {
    const std::size_t starter_items = starter_project().elements.size();
    struct Case {
        const char* name;
        Adding adding;
        bool type_first;
        std::size_t items_after;
    };
    for (const Case& c :
         {Case{"✚ Text", Adding::text_button, false, starter_items},
          Case{"a snippet", Adding::snippet, false, starter_items},
          Case{"✚ Text, then typed", Adding::text_button, true, starter_items + 1}}) {
        SCOPED_TRACE(c.name);
        std::vector<test::ScriptedEvent> events = ctrl_z_at(10);
        if (c.type_first) events.push_back(typed_at(8, U'x'));
        const FreshField f = run_fresh_field(c.adding, events);
        ASSERT_TRUE(f.focused) << "the new item's field takes the keyboard focus";
        EXPECT_EQ(f.app.project.elements.size(), c.items_after);
        // ImGui's own undo takes the letter that replaced the words.
        if (c.type_first) {
            EXPECT_EQ(std::get<Text>(f.app.project.elements[2].kind).text, "");
        }
    }
}

}  // namespace
}  // namespace tav
