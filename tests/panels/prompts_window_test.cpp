// The save question and the recovery dialog over the editor, through the real runner (run
// through tools/with-display).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "app/update.h"
#include "jobs/render_jobs.h"
#include "panels/editor_drawing.h"
#include "panels/ui_fonts.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The data folder of the dialogs' pictures: fixed, so the crash report's path they show is the
// same on every machine.
const fs::path fixed_data_home = "/tmp/tavrolin-prompt-golden";

EditorApp edited_starter() {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    return app;
}

// The middle of the last button of the modal `id`'s row, whose labels are `row` in order: the
// row starts at the body's left edge, above the bottom margin.
Vec2 last_button_centre(const char* id, std::initializer_list<const char*> row) {
    const ImGuiWindow* window = ImGui::FindWindowByName(id);
    if (window == nullptr) return {};
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushFont(ui_font(TextStyle::body));
    float x = window->Pos.x + window->WindowPadding.x;
    float width = 0;
    for (const char* label : row) {
        x += width + (width > 0 ? style.ItemSpacing.x : 0.0f);
        width = ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x;
    }
    const float height = ImGui::GetFontSize() + 2.0f * style.FramePadding.y;
    ImGui::PopFont();
    const float bottom = window->Pos.y + window->Size.y - window->WindowPadding.y;
    return {x + width / 2.0f, bottom - height / 2.0f};
}

// The dimming behind a question fades in over the first frames at the frames' own pace; the
// pictures show it done, as a person sees it a moment later, whatever the machine's speed.
void dim_fully(int) {
    ImGui::GetCurrentContext()->DimBgRatio = 1.0f;
}

TEST(PromptsWindow, SaveQuestionOverTheDimmedEditor) {
    EditorApp app = edited_starter();
    app.unsaved = true;
    app.pending_action = FileAction::Quit;
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    const test::WindowRun run = test::run_editor(app, script, dim_fully);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(app.pending_action, FileAction::Quit);
    test::expect_window_matches_golden("save-prompt", run.pictures.at(8));
}

// Escape and a click beside the dialog leave the question; its Cancel button ends it.
TEST(PromptsWindow, OnlyItsButtonsAnswerTheSaveQuestion) {
    EditorApp app = edited_starter();
    app.unsaved = true;
    app.pending_action = FileAction::Quit;
    Vec2 cancel;
    std::optional<FileAction> after_escape_and_click;
    test::WindowScript script;
    script.last_frame = 30;
    script.events.push_back({4, [](WindowEvents& e) { e.key(keys::escape, 1, 0); }});
    script.events.push_back({5, [](WindowEvents& e) { e.key(keys::escape, 0, 0); }});
    script.events.push_back({6, [](WindowEvents& e) { e.pointer_moved({40, 400}); }});
    script.events.push_back({7, [](WindowEvents& e) { e.button(0, true); }});
    script.events.push_back({8, [](WindowEvents& e) { e.button(0, false); }});
    // The pointer goes to Cancel as the frame before placed it, in each frame of the click, so a
    // late move of the window or a pointer report of the window system's own can't take it away.
    script.events.push_back({12, [&](WindowEvents& e) { e.pointer_moved(cancel); }});
    script.events.push_back({13, [&](WindowEvents& e) {
                                 e.pointer_moved(cancel);
                                 e.button(0, true);
                             }});
    script.events.push_back({14, [&](WindowEvents& e) {
                                 e.pointer_moved(cancel);
                                 e.button(0, false);
                             }});
    const test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
        if (frame == 10) after_escape_and_click = app.pending_action;
        if (frame >= 10 && app.pending_action)
            cancel = last_button_centre("##save_prompt", {"Save", "Don't save", "Cancel"});
    });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(after_escape_and_click, FileAction::Quit);
    EXPECT_EQ(app.pending_action, std::nullopt);
    EXPECT_TRUE(app.unsaved) << "a cancelled question leaves the changes";
}

TEST(PromptsWindow, RecoveryDialogWithACrashReport) {
    const test::ScopedEnv data_home("XDG_DATA_HOME", fixed_data_home.string());
    const fs::path logs = fixed_data_home / "Tavrolin/logs";
    fs::create_directories(logs);
    test::write_file(logs / "crash-1700000000.txt", "report");
    const test::TempDir temp;

    EditorApp app = edited_starter();
    RecoverableAutosave entry{.path = temp.path() / "4242.tavrodoc", .record = {}};
    test::write_file(entry.path, "{}");
    entry.record.original = "/home/ann/intro.tavrodoc";
    entry.record.saved_at = unix_now_secs().value() - 3 * 86400 - 60;
    entry.record.project = new_project();
    for (int k = 0; k < 5; ++k) {
        entry.record.project.elements.push_back(
            new_element(entry.record.project, Drawing{"Rocket"}, {0, 0}));
    }
    app.recoverable.push_back(std::move(entry));

    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    const test::WindowRun run = test::run_editor(app, script, dim_fully);
    fs::remove_all(fixed_data_home);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(app.recoverable.size(), 1u);
    test::expect_window_matches_golden("recovery-prompt", run.pictures.at(8));
}

}  // namespace
}  // namespace tav
