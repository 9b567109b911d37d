/*
 * Draws five floating windows one at a time through their rows of the window table and checks the
 * place, size and flags each ends up with, then closes it with a click. Each case prepares the app
 * state its window needs, lets a few frames settle the layout and reads the result from ImGui's
 * own window record. The request fields are read last, to show that closing left them unset. A
 * window is covered only if it has an entry in the cases here.
 */
#include "panels/floating_windows.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/agent_step.h"
#include "app/editor_app.h"
#include "app/starter_project.h"
#include "direction/production_review.h"
#include "direction/video_templates.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// Each window alone in a headless editor-sized display (1360 × 820), drawn through its row: where
// it stands, how big it is at first, which flags it takes, the child that fills the rest of it,
// and its close button, which closes it asking for nothing.
TEST(FloatingWindows, EachStandsAtItsPlaceAtItsFirstSizeAndIsClosedByItsButton) {
    constexpr float display_width = 1360.0f;
    constexpr float display_height = 820.0f;
    // The lambdas below capture nothing, which lets them convert to these plain function pointers.
    const struct {
        std::string_view title;
        void (*prepare)(EditorApp&);
        bool (*asked)(const EditorApp&);  // whatever the window asked for this frame
        bool top_right;                   // else centred
        float width;
        std::optional<float> height;  // none: as high as its body, which then never scrolls
        bool collapsible;
        const char* filling_child;  // none: no child fills the rest
    } cases[] = {
        {"🎬 Director",
         [](EditorApp& app) {
             app.director_window.review =
                 KeptReview{.project = {}, .review = review_project(starter_project())};
         },
         [](const EditorApp& app) {
             const DirectorRequests& requests = app.director_window.requests;
             return requests.polish || requests.use_suggestion || requests.show_item;
         },
         true, 440.0f, 520.0f, true, "issues"},
        {"Connect an AI agent",
         [](EditorApp& app) {
             // The raw string keeps the backslash as a character of the path; in an ordinary
             // literal "\b" would be a backspace.
             app.agent_window.frame.texts = agent_texts(R"(/opt/Tavrolin\bin/tavrolin)", 47631);
         },
         [](const EditorApp& app) {
             return app.agent_window.frame.copy || app.agent_window.frame.service;
         },
         false, 560.0f, std::nullopt, false, nullptr},
        {"Fonts",
         // However few rows pass, the list fills the rest.
         [](EditorApp& app) { app.fonts_window.search = "no such family"; },
         [](const EditorApp& app) { return app.fonts_window.frame.chosen.has_value(); }, true,
         420.0f, 560.0f, true, "font_rows"},
        {"📋 Templates",
         [](EditorApp& app) {
             app.project = starter_project();
             app.templates_window.fields = template_examples(app.templates_window.key);
         },
         [](const EditorApp& app) {
             const TemplateRequests& requests = app.templates_window.requests;
             return requests.make || requests.choose || requests.picked_shape;
         },
         false, 720.0f, 560.0f, false, nullptr},
        {"Voice & music on this computer", [](EditorApp&) {},
         [](const EditorApp& app) {
             const VoiceMusicRequests& requests = app.voice_music_window.requests;
             return requests.install || requests.test_again || requests.repair_ai ||
                    requests.remove_old_python;
         },
         false, 560.0f, 620.0f, false, "models"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A new display and app for each case, so no window size, position or request carries over
        // from the one before.
        test::HeadlessUi ui({display_width, display_height});
        ui.covering_window = false;
        // The look has to be set before the first frame, since padding and spacing go into the
        // sizes measured below.
        apply_editor_look(ImGui::GetStyle());
        EditorApp app;
        c.prepare(app);
        bool open = true;
        const WindowDraw draw = test::window_drawing(c.title);
        const auto frame = [&] { draw(app, ui.ctx, open); };
        for (int k = 0; k < 3; ++k)
            ui.frame(frame);
        // ImGui finds a window by the name it was begun with, so the title goes through ui_text
        // before the search.
        const char* title = ui_text(c.title);
        const ImGuiWindow* window = ImGui::FindWindowByName(title);
        ASSERT_NE(window, nullptr);

        EXPECT_FLOAT_EQ(window->Size.x, c.width);
        if (c.height) {
            EXPECT_FLOAT_EQ(window->Size.y, *c.height);
        } else {
            EXPECT_EQ(window->ScrollMax.y, 0.0f);
        }
        if (c.top_right) {
            // The right edge belongs at 1360 - 290 = 1070, so the 440 wide window starts at 630
            // and the 420 wide one at 650.
            EXPECT_FLOAT_EQ(window->Pos.x + window->Size.x, display_width - 290.0f);
            EXPECT_FLOAT_EQ(window->Pos.y, 60.0f);
        } else {
            EXPECT_FLOAT_EQ(window->Pos.x + window->Size.x / 2.0f, display_width / 2.0f);
            // ImGui puts windows on whole points. The fixed heights centre exactly, 560 from 410 -
            // 280 = 130, but a window as high as its body may be an odd number of points high and
            // miss the middle by half a point.
            EXPECT_NEAR(window->Pos.y + window->Size.y / 2.0f, display_height / 2.0f,
                        c.height ? 1.0e-3f : 0.5f);
        }
        EXPECT_NE(window->Flags & ImGuiWindowFlags_NoMove, 0);
        EXPECT_EQ(window->Flags & ImGuiWindowFlags_NoResize, 0);
        EXPECT_EQ((window->Flags & ImGuiWindowFlags_NoCollapse) == 0, c.collapsible);
        if (c.filling_child != nullptr) {
            const ImGuiWindow* child = find_child_window(title, c.filling_child);
            ASSERT_NE(child, nullptr);
            // The child must reach down to the window's bottom padding, within a point for
            // rounding.
            EXPECT_NEAR(child->Pos.y + child->Size.y,
                        window->Pos.y + window->Size.y - ImGui::GetStyle().WindowPadding.y, 1.0f);
        }

        // Along the title bar from the right, the first item is its close button.
        ASSERT_TRUE(ui.click_title_bar_close(*window, frame));
        EXPECT_FALSE(open);
        // Read after the closing click's frames, so a request raised by closing would show here.
        EXPECT_FALSE(c.asked(app));
    }
}

}  // namespace
}  // namespace tav
