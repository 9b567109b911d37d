// Saving and exporting from the editor's window through the real runner (run through
// tools/with-display): the voice-over made before the first save moves in beside the project, and
// with no file dialog program the editor's own field asks where.
#include <GLFW/glfw3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/update.h"
#include "gfx/png.h"
#include "model/data_folder.h"
#include "model/project_file.h"
#include "model/project_text.h"
#include "panels/editor_drawing.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/right_panel_scopes.h"
#include "panels/ui_text.h"
#include "panels/window_runner.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The editor in the real window. Before each frame `input` gives it the window's input; after
// each frame's update `after` looks at what it did and ends the run by giving true. A run past a
// minute ends too, for the test to fail on what is missing.
int run_editor_until(EditorApp& app, const std::function<void(int frame, WindowEvents&)>& input,
                     const std::function<bool(int frame, GuiCtx&)>& after) {
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int frame = 0;
    WindowHooks hooks;
    hooks.script = input;
    hooks.frame = [&](GuiCtx& ctx) {
        update(app, ctx, drawing);
        if (after(frame++, ctx) || std::chrono::steady_clock::now() > deadline) ctx.close = true;
    };
    hooks.exit = [&app] { app.textures = {}; };
    return run_window(WindowSettings{}, hooks);
}

// Presses and releases a key over two frames from `at`, `mods` held.
void press_key(WindowEvents& events, int frame, int at, int key, int mods = 0) {
    if (frame == at) events.key(key, GLFW_PRESS, mods);
    if (frame == at + 1) events.key(key, GLFW_RELEASE, mods);
}

// Replaces the focused field's words with `text` over four frames from `at`, then presses Enter.
void type_over(WindowEvents& events, int frame, int at, std::string_view text) {
    if (frame == at) events.key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, GLFW_MOD_CONTROL);
    press_key(events, frame, at, GLFW_KEY_A, GLFW_MOD_CONTROL);
    if (frame == at + 1) events.key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, 0);
    if (frame == at + 2)
        for (const char c : text)
            events.typed(static_cast<char32_t>(c));
    press_key(events, frame, at + 3, GLFW_KEY_ENTER);
}

// The window's picture, kept under the tests' temporary folder to be looked at.
void keep_picture(const WindowPicture& picture, const std::string& name) {
    fs::create_directories(TAV_TEST_TEMP);
    ASSERT_TRUE(gfx::write_png(fs::path(TAV_TEST_TEMP) / name, picture.width, picture.height,
                               picture.rgba));
}

// A new project's one text, with words to speak in the computer's voice.
Project spoken_text() {
    Project project = new_project();
    Element text = new_element(project, Text{"Hello", 64, "Clean"}, {0, 0});
    Narration& narration = text.narration.emplace();
    narration.text = "Hello there.";
    narration.model = "system";
    text.draw_secs = 0.4f;
    text.pause_secs = 0.2f;
    project.elements.push_back(text);
    project.end_hold_secs = 0.0f;
    project.zoom_out_at_end = false;
    return project;
}

TEST(SavingWindow, AVoiceOverMadeBeforeTheFirstSaveMovesInBesideTheProject) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const test::ScopedEnv home("HOME", (temp.path() / "home").string());
    // The dialog answers with the folder's new file; the computer's voice is espeak-ng.
    const test::FakeDialogPrograms dialogs;
    const fs::path films = temp.path() / "films";
    fs::create_directories(films);
    dialogs.write("zenity", (films / "talk").string() + "\n");
    fs::create_symlink("/usr/bin/espeak-ng", dialogs.bin() / "espeak-ng");

    EditorApp app;
    app.project = spoken_text();
    app.committed = app.project;
    app.selection = 0;
    int save_at = -1;
    const int exit_code = run_editor_until(
        app,
        [&](int frame, WindowEvents& events) {
            if (save_at >= 0) press_key(events, frame, save_at, GLFW_KEY_S, GLFW_MOD_CONTROL);
        },
        [&](int frame, GuiCtx&) {
            if (frame == 0) {
                EXPECT_TRUE(open_inspector_section(voice_over_section_title));
            }
            if (frame == 3) {
                // "🎤 Make voice-over", in the item's own scope of the inspector's page.
                const ImGuiWindow* page = right_panel_scroll_window();
                const int item = static_cast<int>(app.project.elements[0].id);
                const ImGuiID scope =
                    ImHashData(&item, sizeof item, ImHashStr(item_inspector_scope, 0, page->ID));
                ImGui::ActivateItem(ImHashStr(ui_text("🎤 Make voice-over"), 0, scope));
            }
            const bool spoken = app.project.elements[0].narration->audio.has_value();
            if (spoken && app.tasks.empty() && save_at < 0) save_at = frame + 1;
            return app.path.has_value();
        });
    ASSERT_EQ(exit_code, 0);
    ASSERT_EQ(app.path, films / "talk.tavrodoc") << app.status.value_or("");

    // The file names the clip inside its media folder, from the file's own folder.
    const Project written = project_from_json(test::read_file(films / "talk.tavrodoc")).value();
    const std::string clip = written.elements.at(0).narration->audio.value_or("");
    EXPECT_TRUE(std::regex_match(clip, std::regex(R"(talk media/narration-1-[0-9a-f]{8}\.wav)")))
        << clip;
    EXPECT_EQ(test::names_in(films / "talk media"),
              std::set<std::string>{fs::path(clip).filename().string()});
    EXPECT_TRUE(test::names_in(data_dir() / "media").empty());
    EXPECT_EQ(app.project.elements[0].narration->audio, (films / clip).string());
    EXPECT_EQ(read_project_file(films / "talk.tavrodoc").value().project, app.project);
}

TEST(SavingWindow, WithNoDialogProgramTheEditorsFieldSavesAndExports) {
    const test::TempDir temp;
    const fs::path home = temp.path() / "home";
    fs::create_directories(home / "Documents");
    fs::create_directories(home / "Videos");
    const test::ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").string());
    const test::ScopedEnv home_env("HOME", home.string());
    const test::ScopedEnv config("XDG_CONFIG_HOME", (temp.path() / "config").string());
    fs::create_directories(temp.path() / "bin");
    const test::ScopedEnv path("PATH", (temp.path() / "bin").string());

    EditorApp app;
    app.project = spoken_text();
    app.project.elements[0].narration.reset();
    app.committed = app.project;
    // Frames where the field first showed, for the save and for the export.
    int save_field = -1;
    int export_field = -1;
    int export_opened = -1;
    std::string save_field_text;
    std::string export_field_text;
    const int exit_code = run_editor_until(
        app,
        [&](int frame, WindowEvents& events) {
            press_key(events, frame, 2, GLFW_KEY_S, GLFW_MOD_CONTROL);
            if (save_field >= 0) type_over(events, frame, save_field + 6, "~/Documents/Lesson one");
            if (export_field >= 0) press_key(events, frame, export_field + 6, GLFW_KEY_ENTER);
        },
        [&](int frame, GuiCtx& ctx) {
            if (ctx.screenshot) {
                keep_picture(*ctx.screenshot,
                             export_field < 0 ? "path-field-save.png" : "path-field-export.png");
                ctx.screenshot.reset();
            }
            if (app.path_prompt && save_field < 0) {
                save_field = frame;
                save_field_text = app.path_prompt->path;
            }
            if (app.path_prompt && export_opened >= 0 && export_field < 0) {
                export_field = frame;
                export_field_text = app.path_prompt->path;
            }
            if (frame == save_field + 4 || frame == export_field + 4) ctx.screenshot_wanted = true;
            // Saved: the export window opens, and its button asks where.
            if (app.path && export_opened < 0) {
                export_opened = frame;
                app.export_window.open = true;
                app.export_window.kind = OutputKind::Gif;
            }
            if (export_opened >= 0 && frame == export_opened + 3) {
                const ImGuiWindow* window = ImGui::FindWindowByName(ui_text("Export video"));
                EXPECT_NE(window, nullptr);
                if (window != nullptr) {
                    ImGui::ActivateItem(ImHashStr(ui_text("Choose where to save…"), 0, window->ID));
                }
            }
            return export_field >= 0 && !app.path_prompt && !app.export_run;
        });
    ASSERT_EQ(exit_code, 0);
    EXPECT_EQ(save_field_text, (home / "Documents" / "My animation.tavrodoc").string());
    const fs::path lesson = home / "Documents" / "Lesson one.tavrodoc";
    EXPECT_EQ(app.path, lesson) << app.status.value_or("");
    ASSERT_TRUE(fs::exists(lesson));
    EXPECT_EQ(project_from_json(test::read_file(lesson)).value(), app.project);

    const fs::path video = home / "Videos" / "Lesson one.gif";
    EXPECT_EQ(export_field_text, video.string());
    ASSERT_TRUE(fs::exists(video)) << app.status.value_or("");
    EXPECT_TRUE(test::read_file(video).starts_with("GIF89a"));
}

}  // namespace
}  // namespace tav
