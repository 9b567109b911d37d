// The animation settings page in the editor's window, through the real runner (run through
// tools/with-display).
#include <cstddef>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "panels/inspector_panel.h"
#include "panels/settings_page.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

constexpr int settings_top_frame = 12;
// Late enough for the sections scrolled into view to settle.
constexpr int settings_middle_frame = 40;
constexpr int settings_bottom_frame = 68;
constexpr int settings_window_height = 1000;

ImGuiWindow* settings_scroll_area() {
    return find_child_window(editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id,
                             right_panel_scroll);
}

TEST(SettingsWindow, TheStartersPageWithEverySectionOpen) {
    const test::CardEnginePlaces places;  // a data folder of its own
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.ffmpeg_found = true;
    // The page is three windows tall: its top, its middle, then its bottom once scrolled.
    test::WindowScript script;
    script.settings.height = settings_window_height;
    script.captures = {settings_top_frame, settings_middle_frame, settings_bottom_frame};
    script.last_frame = settings_bottom_frame + 2;
    const test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
        // The right panel exists once the first frame has drawn it.
        if (frame == 0) open_settings_sections();
        if (frame != settings_top_frame && frame != settings_middle_frame) return;
        ImGuiWindow* page = settings_scroll_area();
        ASSERT_NE(page, nullptr);
        ImGui::SetScrollY(
            page, frame == settings_top_frame ? page->ScrollMax.y / 2.0f : page->ScrollMax.y);
    });
    EXPECT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("settings-page-top", run.pictures.at(settings_top_frame));
    test::expect_window_matches_golden("settings-page-middle",
                                       run.pictures.at(settings_middle_frame));
    test::expect_window_matches_golden("settings-page-bottom",
                                       run.pictures.at(settings_bottom_frame));
}

// Closed, every section shows its summary beside its title.
TEST(SettingsWindow, ClosedSectionsShowTheirSummaries) {
    const test::CardEnginePlaces places;
    EditorApp app;
    app.project = starter_project();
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
    app.ffmpeg_found = true;
    test::WindowScript script;
    script.settings.height = settings_window_height;
    script.captures = {settings_top_frame};
    script.last_frame = settings_top_frame + 2;
    const test::WindowRun run = test::run_editor(app, script);
    EXPECT_EQ(run.exit_code, 0);
    test::expect_window_matches_golden("settings-page-closed", run.pictures.at(settings_top_frame));
}

}  // namespace
}  // namespace tav
