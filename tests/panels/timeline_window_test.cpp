// The timeline in the editor's window during a drag, with its drop marker, through the real runner
// with scripted input (run through tools/with-display). The starter's blocks at rest, the second
// selected, are in the editor's own starter picture (editor-starter).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "app/starter_project.h"
#include "base/vec2_ops.h"
#include "panels/timeline_panel.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

// The middle of block i in the editor's default window: the bottom panel's content starts 10
// right of and 8 below its corner, and the blocks stand below the heading row.
Vec2 block_centre(std::size_t i) {
    const gfx::Rect panel =
        editing_layout({1360, 820})[static_cast<std::size_t>(EditingPanel::timeline)];
    return panel.min + Vec2{10.0f, 8.0f} +
           Vec2{static_cast<float>(i) * (timeline_block_size.x + timeline_block_gap) +
                    timeline_block_size.x / 2.0f,
                78.0f};
}

EditorApp starter_with_bulb_selected() {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    return app;
}

// Block 4 dragged towards the front: the marker stands before block 2 while the drag runs, and
// the drop puts the rocket second, selected.
TEST(TimelineWindow, DraggingABlockShowsTheDropMarkerAndReorders) {
    EditorApp app = starter_with_bulb_selected();
    const Vec2 rocket = block_centre(3);
    const Vec2 target = (block_centre(0) + block_centre(1)) / 2.0f + Vec2{20.0f, 0.0f};
    test::WindowScript script;
    script.captures = {22};
    script.last_frame = 30;
    script.events.push_back({5, [&](WindowEvents& e) { e.pointer_moved(rocket); }});
    script.events.push_back({6, [](WindowEvents& e) { e.button(0, true); }});
    for (int k = 1; k <= 10; ++k) {
        script.events.push_back({6 + k, [&, k](WindowEvents& e) {
                                     e.pointer_moved(rocket + (target - rocket) *
                                                                  (static_cast<float>(k) / 10.0f));
                                 }});
    }
    script.events.push_back({25, [](WindowEvents& e) { e.button(0, false); }});
    std::optional<std::size_t> dragging;
    const test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
        if (frame == 22) dragging = app.timeline_drag;
    });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(dragging, std::optional<std::size_t>(3));
    std::vector<uint64_t> ids;
    for (const Element& e : app.project.elements)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 4, 2, 3, 5}));
    EXPECT_EQ(app.selection, std::optional<std::size_t>(1));
    EXPECT_EQ(app.undo_stack.size(), 1u) << "the reorder is one undo step";
    ASSERT_TRUE(run.pictures.contains(22));
    test::expect_window_matches_golden("timeline-drag", run.pictures.at(22));
}

}  // namespace
}  // namespace tav
