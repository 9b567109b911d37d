// The animation settings page in the editor's window with the program's own vector engine loaded,
// so every gallery hand draws (run through tools/with-display).
#include <cstddef>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "app/update.h"
#include "panels/editor_drawing.h"
#include "panels/inspector_panel.h"
#include "panels/settings_page.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr int settings_top_frame = 12;
// Late enough for the sections scrolled into view to settle.
constexpr int settings_middle_frame = 40;
constexpr int settings_bottom_frame = 68;
constexpr int settings_window_height = 1000;

// The editor's frame on `app` in a window 1000 high, `after` run after each frame's update with
// the frame's number. The input clock stands still, so the hand preview's sway is the same in
// every run.
test::WindowRun run_settings_editor(EditorApp& app, std::vector<int> captures,
                                    const std::function<void(int frame)>& after = {}) {
    test::WindowScript script;
    script.settings.height = settings_window_height;
    script.captures = captures;
    script.last_frame = captures.back() + 2;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    int frame = 0;
    return test::run_scripted_window(
        [&](GuiCtx& ctx) {
            ctx.input_time = 0;
            update(app, ctx, drawing);
            if (after) after(frame);
            ++frame;
        },
        script, [&app] { app.textures = {}; });
}

struct SettingsWindowPlaces {
    SettingsWindowPlaces() { EXPECT_TRUE(ensure_thorvg()); }
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
};

EditorApp starter_editor() {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.ffmpeg_found = true;
    return app;
}

TEST(SettingsWindow, TheStartersPageWithEverySectionOpen) {
    const SettingsWindowPlaces places;
    EditorApp app = starter_editor();
    // The page is several windows tall: its top, its middle, then its bottom once scrolled.
    const test::WindowRun run = run_settings_editor(
        app, {settings_top_frame, settings_middle_frame, settings_bottom_frame}, [](int frame) {
            // The right panel exists once the first frame has drawn it.
            if (frame == 0) open_settings_sections();
            if (frame != settings_top_frame && frame != settings_middle_frame) return;
            ImGuiWindow* page = right_panel_scroll_window();
            ASSERT_NE(page, nullptr);
            ImGui::SetScrollY(
                page, frame == settings_top_frame ? page->ScrollMax.y / 2.0f : page->ScrollMax.y);
        });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(app.tasks.empty()) << "nothing asked for the engine";
    test::expect_window_matches_golden("settings-page-top", run.pictures.at(settings_top_frame));
    test::expect_window_matches_golden("settings-page-middle",
                                       run.pictures.at(settings_middle_frame));
    test::expect_window_matches_golden("settings-page-bottom",
                                       run.pictures.at(settings_bottom_frame));
}

// Closed, every section shows its summary beside its title.
TEST(SettingsWindow, ClosedSectionsShowTheirSummaries) {
    const SettingsWindowPlaces places;
    EditorApp app = starter_editor();
    Project& project = app.project;
    project.shape = Shape::Square;
    project.background = {255, 255, 254};
    project.hand_look = HandLook::Realistic;
    project.texture = Texture::Chalk;
    project.camera_style = CameraStyle::Cut;
    project.punch_in = false;
    project.motion = Motion::Bouncy;
    project.captions = true;
    project.sfx = true;
    project.music = "/music/song.mp3";
    project.click_to_advance = true;
    project.zoom_out_at_end = false;
    project.end_hold_secs = 3.5f;
    app.committed = app.project;
    const test::WindowRun run = run_settings_editor(app, {settings_top_frame});
    ASSERT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("settings-page-closed", run.pictures.at(settings_top_frame));
}

}  // namespace
}  // namespace tav
