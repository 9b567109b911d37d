/*
 * Draws a page of section headers and shape tiles in a scripted window and compares one picture of
 * it with a stored golden image. The frame function runs once per drawn frame and shares two
 * variables with the test: the centre of the Order header, which drawing writes and the pointer
 * event reads, and a flag that opens the Content section on the first draw.
 */
#include <utility>

#include <gtest/gtest.h>
#include <imgui.h>

#include "panels/section_header.h"
#include "panels/shape_tile.h"
#include "panels/ui_text.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

// Section headers of a page 272 wide, open, closed with a long and a short summary, and hovered,
// over the row of shape tiles with Wide selected.
void widgets_frame(GuiCtx& ctx, Vec2& order_centre, bool& first) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(272, ImGui::GetIO().DisplaySize.y));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    // The exchange clears the flag as it reads it, so the section is opened by force on the first
    // draw alone.
    if (std::exchange(first, false)) set_section_open("Content", true);
    if (section_header(ctx, "Content", "")) ImGui::TextUnformatted(ui_text("Big ideas,"));
    section_header(ctx, "Camera", "Follows the item, zoom 1.4, swoop in from the far left");
    section_header(ctx, "Voice-over", "🎤 3.2 s");
    section_header(ctx, "Order", "2 of 5");
    // ImGui keeps the box of the last item only, so it has to be read before the spacer below
    // replaces it.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    order_centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    ImGui::Dummy(ImVec2(0, 8));
    shape_tile(ctx, Shape::Wide, true);
    ImGui::SameLine();
    shape_tile(ctx, Shape::Tall, false);
    ImGui::SameLine();
    shape_tile(ctx, Shape::Square, false);
    ImGui::End();
}

TEST(SectionWidgetsWindow, HeadersAndTilesLookAsDrawn) {
    Vec2 order_centre{-1, -1};
    bool first = true;
    test::WindowScript script;
    script.settings.width = 960;
    script.settings.height = 600;
    script.captures = {8};
    script.last_frame = 10;
    // Captured by reference: the centre is read when the event fires, since it is still {-1, -1}
    // when the script is built.
    script.events = {{3, [&](WindowEvents& events) { events.pointer_moved(order_centre); }}};
    const test::WindowRun run =
        run_scripted_window([&](GuiCtx& ctx) { widgets_frame(ctx, order_centre, first); }, script);
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_TRUE(run.pictures.contains(8));
    test::expect_window_matches_golden("section_widgets", run.pictures.at(8));
}

}  // namespace
}  // namespace tav
