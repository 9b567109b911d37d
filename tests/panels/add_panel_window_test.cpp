// The add panel in the editor's window, through the real runner (run through tools/with-display).
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "app/starter_project.h"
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

}  // namespace
}  // namespace tav
