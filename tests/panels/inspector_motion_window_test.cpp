// The item inspector's Animation section in the editor's window, through the real runner (run
// through tools/with-display).
#include <cstddef>
#include <utility>

#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/section_header.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

constexpr int dial_frame = 12;

TEST(InspectorMotionWindow, TheExitDialPointsAlongTheExitAngle) {
    const test::CardEnginePlaces places;  // a data folder of its own
    EditorApp app;
    app.project = starter_project();
    Element& bulb = app.project.elements[1];
    bulb.exit = Exit::SlideOutAngle;
    bulb.exit_angle = 45.0f;
    app.committed = app.project;
    app.selection = 1;
    test::WindowScript script;
    script.captures = {dial_frame};
    script.last_frame = dial_frame + 2;
    // The right panel exists once the first frame has drawn it.
    test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
        if (frame != 0) return;
        EXPECT_TRUE(open_child_section(
            editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id,
            right_panel_scroll, item_inspector_scope, animation_section_title, true));
    });
    EXPECT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("inspector-exit-dial", run.pictures.at(dial_frame));
}

}  // namespace
}  // namespace tav
