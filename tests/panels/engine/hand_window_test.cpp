// The Drawing hand section in a window with the program's own vector engine loaded, so every
// gallery hand draws (run through tools/with-display).
#include <cstddef>

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/editing_layout.h"
#include "app/settings_rules.h"
#include "app/starter_project.h"
#include "panels/hand_section.h"
#include "panels/panel_window.h"
#include "panels/section_header.h"
#include "panels/settings_page.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr int hand_window_width = 272;
constexpr int hand_window_height = 720;

TEST(HandWindow, EveryHandDrawsWithTheEngine) {
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    ASSERT_TRUE(ensure_thorvg());

    EditorApp app;
    app.project = starter_project();
    // The drawn look shows the skin row; the second swatch is ringed.
    app.project.hand_look = HandLook::Classic;
    app.project.skin = {226, 178, 140};
    app.committed = app.project;
    test::WindowScript script;
    script.settings.width = hand_window_width;
    script.settings.min_width = hand_window_width;
    script.settings.height = hand_window_height;
    script.captures = {12};
    script.last_frame = 14;
    bool first = true;
    const gfx::Rect rect{{0, 0}, {hand_window_width, hand_window_height}};
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            // The preview's hand holds still, so the picture is the same in every run.
            ctx.input_time = 0;
            begin_panel_window(editing_panels[static_cast<std::size_t>(EditingPanel::inspector)],
                               rect);
            if (first) set_section_open(hand_section_title, true);
            first = false;
            if (section_header(ctx, hand_section_title, hand_summary(app.project)))
                drawing_hand_section(app, ctx);
            end_panel_window();
        },
        script, [&app] { app.textures = {}; });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(app.tasks.empty()) << "nothing asked for the engine";
    test::expect_window_matches_golden("hand-section-engine", run.pictures.at(12));
}

}  // namespace
}  // namespace tav
