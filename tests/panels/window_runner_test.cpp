/*
 * Runs an editor window from a script of events, checks what the input leaves in the test's state,
 * and compares one captured picture with a golden one. demo_frame draws the window's content and
 * records clicks, keys, drops and close requests in a DemoState that the test owns. That state
 * also feeds the script: the first pointer event reads the button centre an earlier frame stored.
 * A second test runs the window without DISPLAY and expects exit code 1 and a reason on stderr.
 */
#include "panels/window_runner.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "gfx/color.h"
#include "gfx/painter.h"
#include "gfx/text_layout.h"
#include "panels/gl_painter.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

struct DemoState {
    int clicks = 0;
    ImVec2 button_centre{-1, -1};
    std::vector<KeyPress> keys;
    std::optional<DroppedFiles> dropped;
    int close_requests = 0;
    std::optional<gfx::TextureId> checker;
};

// ImGui text through the bridge, a button, and an area painted by the OpenGL back end: a rounded
// rectangle, a textured quad and text.
void demo_frame(GuiCtx& ctx, DemoState& state) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("demo", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::PushFont(ui_font(TextStyle::heading));
    ImGui::TextUnformatted(ui_text("🚀 Launch ✏ ⟳ ▶ ⬇ ✕ ⏱"));
    ImGui::PopFont();
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
    ImGui::TextUnformatted(ui_text("Weak note 👩‍💻"));
    ImGui::PopStyleColor();
    if (ImGui::Button(ui_text("Start 🎬"))) ++state.clicks;
    // GetItemRectMin and GetItemRectMax speak of the last item, so they must be read before
    // another widget is added.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    state.button_centre = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);

    // Taken before Dummy, which moves the cursor below the 420 by 200 area it reserves.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(420, 200));
    const gfx::Rect area{{at.x, at.y}, {at.x + 420, at.y + 200}};
    gfx::Painter painter(area, 1.0f);
    painter.add_rect({{at.x, at.y}, {at.x + 420, at.y + 200}}, 0,
                     gfx::premultiplied(246, 246, 248, 255));
    painter.add_rect({{at.x + 10, at.y + 10}, {at.x + 150, at.y + 90}}, 12,
                     gfx::premultiplied(90, 160, 230, 255), {2.0f, gfx::black});
    // Allocated on the first frame only; later frames reuse the id instead of making a texture
    // each time.
    if (!state.checker) {
        gfx::ColorImage image{2,
                              2,
                              {gfx::premultiplied(235, 92, 80, 255), gfx::white, gfx::white,
                               gfx::premultiplied(235, 92, 80, 255)}};
        gfx::TextureOptions options;
        // Four texels are stretched over 80 by 80 points, so nearest keeps four hard-edged squares
        // of 40 where linear filtering would blend them.
        options.magnification = gfx::Filter::nearest;
        options.mipmaps = false;
        state.checker = ctx.gui.textures.alloc(std::move(image), options);
    }
    painter.add_textured_rect(*state.checker, {{at.x + 170, at.y + 10}, {at.x + 250, at.y + 90}},
                              {{0, 0}, {1, 1}}, gfx::white);
    gfx::LayoutJob job;
    job.sections.push_back({"Painted text ⟳", "Clean", 28.0f, gfx::black});
    painter.add_text(ctx.gui.fonts.fonts.layout(job, 1.0f), {at.x + 10, at.y + 110}, 0.0f,
                     gfx::white);
    paint_in_window(std::move(painter));
    ImGui::End();

    // The frame's keys are appended, not assigned, so a press survives the frames that follow it
    // without one.
    state.keys.insert(state.keys.end(), ctx.keys.begin(), ctx.keys.end());
    if (ctx.dropped) state.dropped = ctx.dropped;
    // The first close request is cancelled, the second one closes.
    if (ctx.close_requested && ++state.close_requests == 1) ctx.cancel_close = true;
}

TEST(WindowRunner, ScriptedEventsReachTheFrameAndThePictureMatches) {
    DemoState state;
    test::WindowScript script;
    script.settings.width = 960;
    script.settings.height = 600;
    // Frame 3 comes before the first event at 4, so no hover or click can alter the picture.
    script.captures = {3};
    script.last_frame = 40;
    script.events = {
        {4,
         [&](WindowEvents& events) {
             // Read when the event runs, not when the script is built: until a frame has laid out
             // the button, the centre is still -1, -1.
             events.pointer_moved({state.button_centre.x, state.button_centre.y});
         }},
        {5, [](WindowEvents& events) { events.button(0, true); }},
        {7, [](WindowEvents& events) { events.button(0, false); }},
        {8,
         [](WindowEvents& events) {
             events.key(GLFW_KEY_Z, GLFW_PRESS, GLFW_MOD_CONTROL);
             events.key(GLFW_KEY_Z, GLFW_RELEASE, GLFW_MOD_CONTROL);
         }},
        {9,
         [](WindowEvents& events) {
             // The drop event below carries only paths, so its expected position of 300, 400 has
             // to come from this earlier move.
             events.pointer_moved({300, 400});
         }},
        {10,
         [](WindowEvents& events) {
             events.dropped({"/tmp/a.png", "/tmp/b.svg"});
         }},
        {12, [](WindowEvents& events) { events.close_asked(); }},
        {16, [](WindowEvents& events) { events.close_asked(); }},
    };
    const test::WindowRun run =
        run_scripted_window([&](GuiCtx& ctx) { demo_frame(ctx, state); }, script);

    ASSERT_EQ(run.exit_code, 0);
    // Frames 0 to 16 make 17. Had the close asked for at 12 not been cancelled, the count would be
    // lower.
    EXPECT_EQ(run.frames, 17);  // closed by the second request, not by the script's end
    EXPECT_EQ(state.close_requests, 2);
    EXPECT_EQ(state.clicks, 1);
    ASSERT_EQ(state.keys.size(), 1u);
    EXPECT_EQ(state.keys[0].key, keys::z);
    EXPECT_TRUE(state.keys[0].ctrl);
    ASSERT_TRUE(state.dropped.has_value());
    EXPECT_EQ(state.dropped->paths.size(), 2u);
    EXPECT_EQ(state.dropped->pointer, (Vec2{300, 400}));
    ASSERT_TRUE(run.pictures.contains(3));
    const WindowPicture& picture = run.pictures.at(3);
    EXPECT_EQ(picture.width, 960u);
    EXPECT_EQ(picture.height, 600u);
    test::expect_window_matches_golden("demo", picture);
}

TEST(WindowRunner, WithoutADisplayItSaysWhyAndGivesOne) {
    const char* display = std::getenv("DISPLAY");
    // Copied, since the pointer from getenv may not outlive unsetenv.
    const std::string kept = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    const int code = run_window({}, {});
    const std::string error = testing::internal::GetCapturedStderr();
    if (display != nullptr) ::setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(error.starts_with("Couldn't open the editor window: ")) << error;
    // Longer than the prefix and a newline together, so some reason must follow the prefix.
    EXPECT_GT(error.size(), std::string("Couldn't open the editor window: \n").size());
}

}  // namespace
}  // namespace tav
