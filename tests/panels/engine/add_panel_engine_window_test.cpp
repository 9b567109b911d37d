// The add panel in the editor's window with the program's own vector engine loaded and Debian's
// chromium installed (run through tools/with-display).
#include <utility>

#include <gtest/gtest.h>

#include "app/starter_project.h"
#include "cards/browser_search.h"
#include "panels/add_panel.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

TEST(AddPanelEngineWindow, BothEnginesReadyWithBothSectionsOpen) {
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const test::ScopedEnv chosen{"TAVROLIN_BROWSER", std::nullopt};
    forget_browser_search();
    ASSERT_TRUE(ensure_thorvg());
    ASSERT_TRUE(browser_available()) << "Debian's chromium is installed";

    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    test::WindowScript script;
    // Tall enough that the drawing list shows its first rows below both open sections.
    script.settings.height = 1000;
    script.captures = {12};
    script.last_frame = 14;
    test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
        if (frame == 0) open_add_sections();
    });
    forget_browser_search();
    ASSERT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("add-panel-engines-ready", run.pictures.at(12));
}

}  // namespace
}  // namespace tav
