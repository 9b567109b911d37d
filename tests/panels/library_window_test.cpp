// The drawing library as the add panel shows it, painted through the window's back end (run
// through tools/with-display).
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/editor_app.h"
#include "app/starter_project.h"
#include "panels/library_panel.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

// A page as wide as the add panel at `x`, with its margins and fill, holding the library.
void library_page(const char* id, float x, EditorApp& app, GuiCtx& ctx) {
    ImGui::SetNextWindowPos(ImVec2(x, 0));
    ImGui::SetNextWindowSize(ImVec2(222, ImGui::GetIO().DisplaySize.y));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(246, 246, 248, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
    ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    std::optional<std::string> chosen;
    drawing_library_part(app, ctx, chosen);
    ImGui::End();
}

// On the white board with "All" chosen, the first tile hovered; on a dark board the Tech
// drawings in light ink on swatches of the board's colour.
TEST(LibraryWindow, TilesOnAWhiteAndADarkBoard) {
    EditorApp white;
    white.project = starter_project();
    EditorApp dark;
    dark.project = starter_project();
    dark.project.background = {30, 30, 30};
    dark.library_state.category = "Tech";
    test::WindowScript script;
    script.settings.width = 960;
    script.settings.height = 600;
    script.captures = {8};
    script.last_frame = 10;
    script.events = {{3, [](WindowEvents& events) { events.pointer_moved({60, 160}); }}};
    const test::WindowRun run = run_scripted_window(
        [&](GuiCtx& ctx) {
            library_page("white", 0, white, ctx);
            library_page("dark", 240, dark, ctx);
        },
        script);
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_TRUE(run.pictures.contains(8));
    test::expect_window_matches_golden("library-tiles", run.pictures.at(8));
}

}  // namespace
}  // namespace tav
