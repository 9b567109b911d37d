// The top bar and its status strip in the editor's window, through the real runner (run through
// tools/with-display).
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "base/channel.h"
#include "panels/ui_text.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

// The starter project with its second item selected and a message just posted.
EditorApp editing_starter() {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    app.status = "Added a light bulb";
    app.status_time = 0;  // the window's input clock starts at 0
    return app;
}

WindowPicture top_bar_picture(EditorApp& app) {
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    test::WindowRun run = test::run_editor(app, script);
    EXPECT_EQ(run.exit_code, 0);
    return std::move(run.pictures.at(8));
}

TEST(TopBarWindow, EditingRowWithTheStatusStripAtItsEnd) {
    EditorApp app = editing_starter();
    test::expect_window_matches_golden("top-bar-editing", top_bar_picture(app));
}

TEST(TopBarWindow, ExportShowsItsProgressAndStopButton) {
    EditorApp app = editing_starter();
    // The batch's thread holds the sending end while it runs.
    auto outcome = make_channel<ExportOutcome>();
    app.export_run = ExportRun{.results = std::move(outcome.rx),
                               .outputs = {},
                               .project = app.project,
                               .progress = std::make_shared<ExportProgress>(),
                               .quality = 1080,
                               .kind = OutputKind::Mp4};
    ExportProgress& progress = *app.export_run->progress;
    progress.output = 1;
    progress.outputs = 2;
    progress.frame = 50;
    progress.total = 100;
    test::expect_window_matches_golden("top-bar-export", top_bar_picture(app));
}

// Clicks, as keyboard activation does, the widget `label` of the window `window`.
void activate(const char* window, const char* label) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    ASSERT_NE(found, nullptr) << window;
    ImGui::ActivateItem(found->GetIDNoKeepAlive(ui_text(label)));
}

// File ▸ Quit: with changes the window stays and the save question comes; without, it closes.
TEST(TopBarWindow, QuitAsksAboutUnsavedChangesBeforeTheWindowCloses) {
    for (const bool changed : {true, false}) {
        EditorApp app;
        app.project = starter_project();
        app.committed = app.project;
        if (changed) app.project.elements.pop_back();
        test::WindowScript script;
        script.last_frame = 20;
        const test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
            if (frame == 3) activate("top_bar", "File");
            if (frame == 5) {
                const std::string menu =
                    fmt::format("##Popup_{:08x}",
                                ImGui::FindWindowByName("top_bar")->GetIDNoKeepAlive("file_menu"));
                activate(menu.c_str(), "Quit");
            }
        });
        ASSERT_EQ(run.exit_code, 0);
        if (changed) {
            EXPECT_EQ(run.frames, script.last_frame + 1) << "the window stays open";
            EXPECT_EQ(app.pending_action, FileAction::Quit) << "the save question is asked";
        } else {
            EXPECT_LT(run.frames, 10) << "the window closes";
            EXPECT_FALSE(app.pending_action);
        }
    }
}

}  // namespace
}  // namespace tav
