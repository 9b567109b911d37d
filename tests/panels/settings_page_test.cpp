// The animation settings page and its section bodies, drawn headless: their texts as ImGui logs
// them, their widgets clicked by label as the keyboard would.
#include "panels/settings_page.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/edit_history.h"
#include "app/file_actions.h"
#include "app/project_open.h"
#include "app/sound_preview.h"
#include "app/starter_project.h"
#include "app/task_drain.h"
#include "model/enum_words.h"
#include "model/project_file.h"
#include "model/setting_limits.h"
#include "model/timing.h"
#include "panels/hand_section.h"
#include "panels/item_inspector.h"
#include "panels/look_sections.h"
#include "panels/music_sections.h"
#include "panels/section_header.h"
#include "platform/process.h"
#include "tests/app/editor_fixture.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/inspector_run.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// The combo list open in the current frame.
constexpr const char* settings_combo_list = "##Combo_00";

// The ID of the widget `label` drawn in the panel window's scope `scope` (an ID pushed by number).
ImGuiID settings_numbered_id(int scope, std::string_view label) {
    // ImGui seeds each ID with that of the scope around it, so the number is hashed over the
    // window's ID and the label over the result. The length 0 makes ImHashStr read up to the
    // terminating null. The window is found only once it has been begun, so a frame must be drawn
    // before any of these ID helpers is called.
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    return ImHashStr(ui_text(label), 0, window->GetIDNoKeepAlive(scope));
}

// The box of a checkbox whose label wraps.
ImGuiID settings_checkbox_id(std::string_view label) {
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    // The label only names the scope; the box inside it is "##box" for every such checkbox, so
    // hashing the label alone would give the ID of no widget.
    return ImHashStr("##box", 0, window->GetIDNoKeepAlive(ui_text(label)));
}

// A tile's ID is the hash of the enum value's bytes, not of a text, so it changes with the value
// and size of Shape as well as with the scope's name.
ImGuiID settings_shape_tile_id(Shape shape) {
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    return ImHashData(&shape, sizeof shape, window->GetIDNoKeepAlive("shape-tile"));
}

// The grid's name is hashed first and serves as the seed, so the same label directly in the window
// has another ID and in_scope_of_window would miss it.
ImGuiID settings_grid_id(const char* grid, std::string_view label) {
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    return ImHashStr(ui_text(label), 0, window->GetIDNoKeepAlive(grid));
}

// An editor on the starter project drawing `body` every frame, with the clicks the tests make.
struct SettingsRun {
    test::HeadlessUi ui;
    EditorApp app;
    // The runs derived from this one store a lambda that holds `this`, so a run must stay where it
    // was built: a copy would go on drawing the first one's editor.
    std::function<void()> body;

    // The committed project starts equal to the shown one, so that the setup doesn't count as an
    // edit. A test that changes the project by hand and then asks for steps sets `committed` again
    // for the same reason.
    explicit SettingsRun(Vec2 size) : ui{size} {
        app.project = starter_project();
        app.committed = app.project;
    }
    std::string frame() {
        return ui.logged_texts([this] { body(); });
    }
    // Draws a frame, clicks the widget `find` names then, and draws the next frame.
    template <typename Find>
    std::string click_found(Find find) {
        frame();
        // ActivateItem only queues the ID; the click lands when the next frame submits that
        // widget. The returned texts are therefore those of the very frame that handled the click,
        // and anything drawn before the widget in it still shows the old state.
        ImGui::ActivateItem(find());
        return frame();
    }
    // The caller works out the ID before the frame drawn here, so it needs an earlier frame of its
    // own. The overload for labels looks its ID up after that frame and can be the first call of a
    // test.
    std::string click(ImGuiID id) {
        return click_found([id] { return id; });
    }
    std::string click(std::string_view label) {
        return click_found([label] { return in_scope_of_window(label); });
    }
    static ImGuiID in_scope_of_window(std::string_view label) {
        return ImGui::FindWindowByName("panel")->GetIDNoKeepAlive(ui_text(label));
    }
    // Clicks a checkbox whose label wraps.
    std::string click_box(std::string_view label) {
        return click_found([label] { return settings_checkbox_id(label); });
    }
    // Opens the combo `combo` (an ID) and chooses `entry` from its list.
    void choose(ImGuiID combo, std::string_view entry) {
        // The click opens the list, and the entry can be activated only once that list is drawn as
        // a window of its own. The first frame afterwards delivers the choice, the second draws
        // the page with the choice made.
        click(combo);
        test::HeadlessUi::activate(entry, settings_combo_list);
        frame();
        frame();
    }
    // The frame's edits as the editor's end of frame records them: whether there was one.
    bool committed_a_step() {
        // Asking also commits, so each call tells only of the edits since the call before, and a
        // second call straight after reports none.
        const std::size_t before = app.undo_stack.size();
        commit_changes(app);
        return app.undo_stack.size() > before;
    }
};

// The whole page with nothing selected, in a window tall enough for every section; `open` holds
// the sections shown open.
struct SettingsPageRun : SettingsRun {
    // Read anew on every frame, so a test can fill it after the run is built. It holds views, so
    // the titles must outlive the run.
    std::vector<std::string_view> open;

    SettingsPageRun() : SettingsRun{{420, 3000}} {
        // Keeps the note about a missing ffmpeg out of the texts; the one test about that note
        // sets the flag itself.
        app.ffmpeg_found = true;
        // The sections are opened again before each draw, so a click on a listed section's header
        // could not keep it closed.
        body = [this] {
            for (const std::string_view title : open)
                set_section_open(title, true);
            project_settings_page(app, ui.ctx);
        };
    }
};

TEST(SettingsPage, TheHeadShowsTheLengthAndTheFfmpegNoteOnlyWithoutFfmpeg) {
    const char* ffmpeg_note = "ffmpeg isn't installed, so videos export as GIF or frame pictures.";
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found);
        SettingsPageRun run;
        // An empty project pins the line to 0 items and 0:02.0, whatever the starter project
        // holds.
        run.app.project = new_project();
        run.app.ffmpeg_found = found;
        const std::string texts = run.frame();
        // The three lines are matched as one string, so their order and the line breaks between
        // them are checked too.
        EXPECT_THAT(texts, HasSubstr("Animation settings\nSelect something on the board to change "
                                     "it.\n0 items, 0:02.0 long"));
        EXPECT_EQ(test::logged_has(texts, ffmpeg_note), !found) << texts;
    }
}

TEST(SettingsPage, OpenSettingsSectionsOpensAllTenInTheRightPanel) {
    // Texts from inside the section bodies, not their titles: a closed section still shows its
    // title, so a title would prove nothing.
    const char* bodies[] = {"For YouTube, slides, websites",
                            "Soft vignette (darker edges)",
                            "Slow push-in while each item is on screen",
                            "Captions from the voice-over",
                            "No music yet.",
                            "Make music on this computer",
                            "Wait for a click after each item",
                            "Zoom out to show everything",
                            "Hold the last view for"};
    test::InspectorRun run;
    // The page stands in for the inspector only while nothing is selected.
    run.app.selection.reset();
    std::string texts = run.frame();
    EXPECT_TRUE(test::logged_has(texts, "Animation settings"));
    for (const char* text : bodies)
        EXPECT_THAT(texts, Not(HasSubstr(text))) << "closed at first";
    // Called between frames, so the frame after it is the first to show the bodies.
    open_settings_sections();
    texts = run.frame();
    for (const char* text : bodies)
        EXPECT_THAT(texts, HasSubstr(text));
}

TEST(SettingsPage, AnotherShapesTileRefitsAndTheCurrentOnesDoesNothing) {
    SettingsPageRun run;
    run.open = {shape_section_title};
    EXPECT_THAT(run.frame(), HasSubstr("For YouTube, slides, websites"));

    // A whole copy, so the comparison after the undo covers the refitted cameras and not just the
    // shape.
    const Project wide = run.app.project;
    run.click(settings_shape_tile_id(Shape::Wide));
    EXPECT_FALSE(run.committed_a_step());
    EXPECT_FALSE(run.app.status);

    run.click(settings_shape_tile_id(Shape::Tall));
    EXPECT_EQ(run.app.project.shape, Shape::Tall);
    EXPECT_EQ(run.app.status,
              "Now tall 9:16: every camera was refitted for TikTok, Reels, Shorts, Stories");
    EXPECT_THAT(run.frame(), HasSubstr("For TikTok, Reels, Shorts, Stories"));
    // Nothing is committed by the test between the click on Tall and this call, so a single undo
    // has to take back the shape and all the refitted cameras together.
    undo(run.app);
    EXPECT_EQ(run.app.project, wide);
}

TEST(SettingsPage, ASwatchChoosesItsBoardColourAndDarkInkFollowsTheBoard) {
    SettingsPageRun run;
    run.open = {background_section_title};
    Project& project = run.app.project;
    // One item in the dark ink that follows the board and one in a colour of its own, which has to
    // survive every change of board.
    project.elements[0].color = {34, 34, 40};
    project.elements[1].color = {200, 30, 30};
    run.frame();
    // Blackboard, then Paper, then Whiteboard.
    const struct {
        int swatch;
        Rgb board;
        Rgb ink;
    } steps[] = {
        {3, {32, 34, 38}, {245, 245, 240}},
        {1, {250, 244, 228}, {34, 34, 40}},
        {0, {255, 255, 255}, {34, 34, 40}},
    };
    // Each step starts from the project the last one left, so the order matters: the blackboard
    // turns the first item from {34, 34, 40} to {245, 245, 240}, Paper has to turn it back, and
    // Whiteboard has to leave it dark.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.swatch);
        // All swatches share one label and are told apart by the number pushed around them.
        run.click(settings_numbered_id(step.swatch, "##swatch"));
        EXPECT_EQ(project.background, step.board);
        EXPECT_EQ(project.elements[0].color, step.ink);
        EXPECT_EQ(project.elements[1].color, (Rgb{200, 30, 30}));
    }
}

// The starter project with every number setting the pages show at `c`'s values, and every row
// that shows one turned on.
struct StoredEnds {
    const char* name;
    float hand_size;
    // A fraction of the photo's width and height, shown in percent: 1.5 reads "x 150%" and -0.2
    // reads "x -20%".
    Vec2 tip;
    float volume;  // the music's and the sound effects'
    float end_hold;
    float item_scale;
    float text_size;
    // Looked for in the texts of the settings page and the item inspector taken together, so an
    // entry doesn't say which of them shows it.
    std::vector<std::string_view> shown;
};

Project project_at(const StoredEnds& c) {
    Project project = starter_project();
    project.hand = Pen::Marker;
    project.hand_look = HandLook::Photo;
    project.hand_size = c.hand_size;
    project.hand_photo = HandPhoto{"/pictures/hand.png", c.tip, 1.0f};
    project.music = "/music/song.mp3";
    project.music_bpm = 120.0f;
    project.music_volume = c.volume;
    project.sfx = true;
    project.sfx_volume = c.volume;
    project.end_hold_secs = c.end_hold;
    for (Element& item : project.elements) {
        item.scale = c.item_scale;
        // get_if gives null for items of another kind, so every item gets the scale but only text
        // items get a size.
        if (auto* text = std::get_if<Text>(&item.kind)) text->size = c.text_size;
    }
    return project;
}

// Opening a file and drawing its pages is no edit, whatever the file holds: every value shows as
// it is stored, nothing is recorded, nothing is unsaved, and a save writes what was read.
TEST(SettingsPage, AnOpenedProjectAtOrPastItsRangesStaysAsReadWhileDrawn) {
    // The first two cases sit on the ends of the ranges, the other two lie beyond them. A widget
    // that clamps while it draws would pass the first two and fail the others, for instance by
    // turning a hand size of 5.0 into 3.0.
    const StoredEnds cases[] = {
        {"at the least",
         0.3f,
         {0.0f, 0.0f},
         0.0f,
         0.0f,
         0.05f,
         6.0f,
         {"0.30", "x 0%", "Hold the last view for { 0.0 s }", "{ 0.05 }", "{ 6 }"}},
        {"at the most",
         3.0f,
         {1.0f, 1.0f},
         1.0f,
         20.0f,
         12.0f,
         400.0f,
         {"3.00", "y 100%", "Hold the last view for { 20.0 s }", "{ 12.00 }", "{ 400 }"}},
        {"past the most",
         5.0f,
         {1.5f, 1.2f},
         1.5f,
         60.0f,
         20.0f,
         500.0f,
         {"5.00", "x 150%", "y 120%", "Hold the last view for { 60.0 s }", "{ 20.00 }", "{ 500 }"}},
        {"past the least",
         0.1f,
         {-0.2f, -1.0f},
         -0.5f,
         -2.0f,
         0.01f,
         2.0f,
         {"0.10", "x -20%", "y -100%", "Hold the last view for { -2.0 s }", "{ 0.01 }", "{ 2 }"}},
    };
    for (const StoredEnds& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir temp;
        const fs::path path = temp.path() / "ends.tavrodoc";
        // This one string is both the file that gets opened and the text expected after saving, so
        // the save has to match it byte for byte.
        const auto json = project_to_json_pretty(project_at(c));
        ASSERT_TRUE(json) << json.error();
        test::write_file(path, *json);
        std::string texts;
        {
            SettingsPageRun run;
            ASSERT_TRUE(open_project_file(run.app, path));
            // Taken after opening and before the first draw, so that any later difference comes
            // from the drawing.
            const Project read = run.app.project;
            run.open = {shape_section_title,        background_section_title,
                        hand_section_title,         look_section_title,
                        camera_settings_title,      motion_section_title,
                        voice_sound_section_title,  music_section_title,
                        presentation_section_title, ending_section_title};
            // Several frames, because a widget may write its value back only after it has been
            // drawn once. Committing after each one shows which frame made an edit.
            for (int frame = 0; frame < 3; ++frame) {
                texts += run.frame();
                EXPECT_FALSE(run.committed_a_step()) << frame;
            }
            EXPECT_EQ(run.app.project, read);
            EXPECT_FALSE(run.app.unsaved);
            // Saved after all the drawing, so a value changed on the way would show up in the file
            // as well.
            ASSERT_TRUE(write_project_file(run.app, run.ui.ctx, path));
            EXPECT_EQ(test::read_file(path), *json);
        }
        {
            test::InspectorRun run;
            ASSERT_TRUE(open_project_file(run.app, path));
            const Project read = run.app.project;
            // Each item is selected in turn because the inspector shows only the selected one. A
            // frame is drawn with the new selection before its sections are opened.
            for (std::size_t item = 0; item < read.elements.size(); ++item) {
                run.app.selection = item;
                run.frame();
                open_inspector_sections();
                for (int frame = 0; frame < 3; ++frame) {
                    texts += run.frame();
                    EXPECT_EQ(run.app.project, read) << item << " " << frame;
                }
            }
            // One commit after all the items is enough here: the stack has to be empty, so a
            // change to any of them would show.
            commit_changes(run.app);
            EXPECT_TRUE(run.app.undo_stack.empty());
            EXPECT_FALSE(run.app.unsaved);
        }
        for (const std::string_view text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text;
    }
}

// A user's move of a slider is an edit: a size stored past the range's end comes to where the
// pointer pressed, and the frame's end records it.
TEST(SettingsPage, PressingTheHandSizeSliderWritesTheSize) {
    SettingsRun run{{420, 400}};
    run.app.project.hand_size = 5.0f;
    // Committed with the out-of-range size already in it, so the only edit left to record is the
    // slider's.
    run.app.committed = run.app.project;
    Vec2 left_end;
    run.body = [&] {
        Project& project = run.app.project;
        // EndTable may be called only when BeginTable returned true, hence the early return.
        if (!ImGui::BeginTable("hand_options", 2, ImGuiTableFlags_SizingFixedFit)) return;
        hand_options(project.hand, project.sleeve, project.hand_size, project.hand_look);
        // One point inside the left edge, halfway down the last widget that hand_options drew,
        // which has to be the size slider for this test to hit it.
        left_end = {ImGui::GetItemRectMin().x + 1.0f,
                    (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2.0f};
        ImGui::EndTable();
    };
    // Gives left_end its value and shows that drawing alone leaves the 5.0 as it was.
    run.frame();
    EXPECT_EQ(run.app.project.hand_size, 5.0f);
    // Hover, press and release take a frame each. The press at the left end stands for the least
    // size, so the value drops from 5.0 straight to the range's lower end.
    run.ui.frame(left_end, false, run.body);
    run.ui.frame(left_end, true, run.body);
    run.ui.frame(left_end, false, run.body);
    EXPECT_EQ(run.app.project.hand_size, hand_size_range.least);
    EXPECT_TRUE(run.committed_a_step());
    EXPECT_TRUE(run.app.unsaved);
}

// The four sections of the look and voice, drawn alone over a project.
struct SettingsSectionsRun : SettingsRun {
    SettingsSectionsRun() : SettingsRun{{420, 800}} {
        body = [this] {
            Project& project = app.project;
            look_section(project);
            camera_settings_section(project);
            motion_section(project);
            voice_sound_section(project);
        };
    }
};

// A narrated item whose pause is `pause`, with a clip when `clip`.
void settings_narrate(Element& element, float pause, bool clip) {
    element.pause_secs = pause;
    // A fresh narration replaces any the starter project had, so no clip is left over when `clip`
    // is false. The clip is only a path; no file is made for it.
    element.narration = Narration{};
    element.narration->text = "Hello there";
    if (clip) element.narration->audio = "/media/narration.wav";
}

TEST(SettingsSections, EachComboWritesItsFieldAndTheChosenEntryChangesNothing) {
    const struct {
        const char* name;
        // A function and not an ID, because the table is built before any window exists to take
        // the ID from.
        std::function<ImGuiID()> combo;
        std::string_view entry;
        std::string_view current;
        std::function<bool(const Project&)> chosen;
    } cases[] = {
        {"texture", [] { return settings_grid_id("look_grid", "##texture"); },
         enum_label(Texture::Chalk), enum_label(Texture::Paper),
         [](const Project& p) { return p.texture == Texture::Chalk; }},
        {"camera", [] { return SettingsRun::in_scope_of_window("##camera_style"); },
         enum_label(CameraStyle::Cut), enum_label(CameraStyle::Swoop),
         [](const Project& p) { return p.camera_style == CameraStyle::Cut; }},
        {"motion", [] { return SettingsRun::in_scope_of_window("##motion"); },
         enum_label(Motion::Bouncy), enum_label(Motion::Lively),
         [](const Project& p) { return p.motion == Motion::Bouncy; }},
        {"captions", [] { return SettingsRun::in_scope_of_window("##caption_style"); },
         enum_label(CaptionStyle::Keywords), enum_label(CaptionStyle::Auto),
         [](const Project& p) { return p.caption_style == CaptionStyle::Keywords; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSectionsRun run;
        // Every field starts at its case's `current` entry. Captions have to be on, since their
        // style combo is hidden otherwise.
        run.app.project.texture = Texture::Paper;
        run.app.project.camera_style = CameraStyle::Swoop;
        run.app.project.motion = Motion::Lively;
        run.app.project.captions = true;
        run.app.project.caption_style = CaptionStyle::Auto;
        run.app.committed = run.app.project;
        run.frame();

        // The entry already chosen comes first, while the project is still as committed; a step
        // here would mean that picking it counts as an edit. The other entry then has to make one.
        run.choose(c.combo(), c.current);
        EXPECT_FALSE(run.committed_a_step());
        run.choose(c.combo(), c.entry);
        EXPECT_TRUE(c.chosen(run.app.project));
        EXPECT_TRUE(run.committed_a_step());
    }
}

TEST(SettingsSections, ChoosingWaitHidesThePauseButtonInTheSameFrame) {
    SettingsSectionsRun run;
    Project& project = run.app.project;
    project.voice_pacing = VoicePacing::Flow;
    // A clip and a pause of 2.5 s make each of the three count as stretched.
    for (std::size_t i = 0; i < 3; ++i)
        settings_narrate(project.elements[i], 2.5f, true);
    EXPECT_THAT(run.frame(), HasSubstr("Remove 3 voice pauses"));
    // These are the texts of the frame that took the click, so the button has to react without
    // waiting for another one.
    const std::string texts = run.click(enum_label(VoicePacing::Wait));
    EXPECT_EQ(project.voice_pacing, VoicePacing::Wait);
    EXPECT_THAT(texts, Not(HasSubstr("voice pause")));
    // The button comes back with the same count, so choosing Wait hid it without touching the
    // pauses.
    EXPECT_THAT(run.click(enum_label(VoicePacing::Flow)), HasSubstr("Remove 3 voice pauses"));
}

TEST(SettingsSections, RemovingVoicePausesShortensOnlyStretchedOnes) {
    SettingsSectionsRun run;
    Project& project = run.app.project;
    settings_narrate(project.elements[0], 2.5f, true);   // stretched
    settings_narrate(project.elements[1], 0.8f, true);   // not over 0.8
    settings_narrate(project.elements[2], 3.0f, false);  // no clip
    project.elements[3].pause_secs = 4.0f;               // no narration
    // One item of the four qualifies, and the button's wording turns singular for it. The brackets
    // are how ImGui logs a button.
    EXPECT_THAT(run.frame(), HasSubstr("[ Remove 1 voice pause ]"));
    run.click("Remove 1 voice pause");
    EXPECT_THAT(run.frame(), Not(HasSubstr("voice pause")));
    // The stretched pause falls from 2.5 to 0.6, which is no longer over 0.8, so the button has
    // nothing left to count and goes away.
    const float pauses[] = {0.6f, 0.8f, 3.0f, 4.0f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(project.elements[i].pause_secs, pauses[i]) << i;
}

TEST(SettingsSections, TurningCaptionsOrSoundEffectsOffHidesTheirControlAndKeepsItsValue) {
    SettingsSectionsRun run;
    Project& project = run.app.project;
    project.captions = true;
    project.caption_style = CaptionStyle::Pop;
    project.sfx = true;
    project.sfx_volume = 0.3f;
    std::string texts = run.frame();
    // The combo's face ends before the label's words in brackets, which don't fit beside its arrow.
    EXPECT_THAT(texts, HasSubstr("{ Pop-up words… }"));

    // The texts are kept from the second click only, when both settings are off.
    run.click_box("Captions from the voice-over");
    texts = run.click("Sound effects");
    EXPECT_FALSE(project.captions);
    EXPECT_FALSE(project.sfx);
    EXPECT_THAT(texts, Not(HasSubstr("Pop-up words")));
    EXPECT_EQ(project.caption_style, CaptionStyle::Pop);
    EXPECT_EQ(project.sfx_volume, 0.3f);
    // The slider is gone: activating it does nothing.
    run.click("##sfx_volume");
    // An activated slider would hold the active ID; 0 means that no widget does.
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

// The data folders of a music run, set before its editor is made.
struct MusicFolders {
    // Declared first because the variables below take their paths from it. Members are destroyed
    // in reverse, so the environment is restored before the folder goes.
    test::TempDir temp;
    test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "share").string()};
    test::ScopedEnv cache_home{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    // SDL's dummy driver plays into nothing, so the tests need no sound device.
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

// The music, presentation and ending sections over an editor whose data folders are the test's.
struct SettingsMusicRun : MusicFolders, SettingsRun {
    // Bases are built in the order they are listed, so the variables are set before EditorApp
    // exists and are restored only after it is destroyed. Swapping the two bases would build the
    // editor with the user's own folders.
    SettingsMusicRun() : SettingsRun{{420, 800}} {
        body = [this] {
            music_section(app, ui.ctx);
            presentation_section(app.project);
            ending_section(app.project);
        };
    }
    // A music file of a second's tone in the test's folder.
    std::string tone() const {
        const fs::path music = temp.path() / "tone.wav";
        // Runs the real ffmpeg from the PATH, so it must be called before a test puts fake
        // programs there.
        const auto made = run_process({.args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=1", music.string()}});
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(made && made->exit_code == 0);
        return music.string();
    }
};

TEST(MusicSection, ShowsItsRowsByTheMusicChosen) {
    const char* listen = "▶ Listen";
    const char* beat = "Move items onto the beat";
    const char* missing = "The file can't be found any more.";
    const struct {
        const char* name;
        bool music;
        // The beat row depends on this and not on the file: with a tone but no tempo it stays
        // hidden, with 120 it shows.
        std::optional<float> bpm;
        bool ffplay;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    } cases[] = {
        {"no music",
         false,
         std::nullopt,
         true,
         {"No music yet.", "🎵 Choose a music file…", "Make music on this computer"},
         {"Volume", beat, listen, "Change…", "Remove"}},
        {"a file",
         true,
         std::nullopt,
         true,
         {"🎵 tone.wav", "Volume", listen, "Change…", "Remove"},
         {beat, "No music yet.", missing}},
        {"the composer's", true, 120.0f, true, {beat}, {}},
        {"no ffplay", true, std::nullopt, false, {"Change…", "Remove"}, {listen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsMusicRun run;
        run.app.ffplay_found = c.ffplay;
        if (c.music) run.app.project.music = run.tone();
        run.app.project.music_bpm = c.bpm;
        const std::string texts = run.frame();
        for (const char* text : c.shown)
            EXPECT_THAT(texts, HasSubstr(text));
        for (const char* text : c.hidden)
            EXPECT_THAT(texts, Not(HasSubstr(text)));
        // The maker's button is there in every case, with or without music.
        EXPECT_THAT(texts, HasSubstr("✨ Make music"));
    }
}

TEST(MusicSection, AMissingFileKeepsItsPathAndItsRows) {
    SettingsMusicRun run;
    // Neither the folder nor the file is ever made. The row shows just the file's name, while the
    // project has to keep the full path.
    run.app.project.music = (run.temp.path() / "gone" / "song.mp3").string();
    const std::string texts = run.frame();
    EXPECT_THAT(texts, HasSubstr("🎵 song.mp3\nThe file can't be found any more.\nVolume"));
    EXPECT_THAT(texts, HasSubstr("Remove"));
    EXPECT_EQ(run.app.project.music, (run.temp.path() / "gone" / "song.mp3").string());
}

TEST(MusicSection, TurningBeatSyncOnMovesItemsOntoTheBeatAtOnce) {
    SettingsMusicRun run;
    Project& project = run.app.project;
    project.music = run.tone();
    // At 120 beats a minute a beat falls every 60 / 120 = 0.5 s. Each item below takes 0.0 + 1.0 +
    // 0.6 = 1.6 s, so the second one starts at 1.6 s, 0.1 s after the beat at 1.5 s.
    project.music_bpm = 120.0f;
    project.beat_sync = false;
    // Starts 0.1 s off the half-second beats.
    for (Element& element : project.elements) {
        element.move_secs = 0.0f;
        element.draw_secs = 1.0f;
        element.pause_secs = 0.6f;
    }
    Project synced = project;
    synced.beat_sync = true;
    // The expected result comes from calling sync_to_beat on a copy. It has to move at least one
    // item, or the comparison below would pass even if the checkbox only set its flag.
    ASSERT_GT(sync_to_beat(synced), 0u);
    run.click_box("Move items onto the beat");
    EXPECT_TRUE(project.beat_sync);
    EXPECT_EQ(project, synced);
    // Off again moves nothing back.
    run.click_box("Move items onto the beat");
    EXPECT_FALSE(project.beat_sync);
    // Only the flag is reset in the copy, so the items have to keep the times the sync gave them.
    synced.beat_sync = false;
    EXPECT_EQ(project, synced);
}

TEST(MusicSection, TheStyleFieldShowsOnlyForAnAiMaker) {
    const char* hint = "Style, e.g. warm acoustic, light piano";
    const struct {
        const char* model;
        const char* shown;
        bool field;
    } cases[] = {
        {"composer", "Built-in composer", false},
        {"heartmula", "HeartMuLa oss 3B", true},
        {"yue2", "YuE2 3B", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SettingsMusicRun run;
        run.app.settings_state.music.model = c.model;
        const std::string texts = run.frame();
        // Doubled braces are literal ones in fmt, so this becomes "{ YuE2 3B }", the way a combo's
        // face is logged.
        EXPECT_THAT(texts, HasSubstr(fmt::format("{{ {} }}", c.shown)));
        EXPECT_EQ(test::logged_has(texts, hint), c.field) << texts;
    }
}

TEST(MusicSection, TheMakerListOffersInstallableMusicModelsAndKeepsAnUnknownOne) {
    SettingsMusicRun run;
    run.app.settings_state.music.model = "acestep";
    // A maker that isn't on the list shows as the built-in composer, but the stored name stays
    // "acestep" until the user picks another.
    EXPECT_THAT(run.frame(), HasSubstr("{ Built-in composer }"));
    // The list is opened by hand here and not through choose(), because its texts have to be read
    // while it is open.
    run.click("##music_maker");
    const std::string listed = run.frame();
    EXPECT_THAT(listed, HasSubstr("Built-in composer\nHeartMuLa oss 3B\nYuE2 3B"));
    EXPECT_THAT(listed, Not(HasSubstr("ACE")));
    EXPECT_EQ(run.app.settings_state.music.model, "acestep");
    test::HeadlessUi::activate("YuE2 3B", settings_combo_list);
    run.frame();
    // The list shows the maker's label, while the setting stores its short name.
    EXPECT_EQ(run.app.settings_state.music.model, "yue2");

    run.click("##music_mood");
    EXPECT_THAT(run.frame(), HasSubstr("Upbeat\nCalm\nCorporate\nPlayful\nCinematic"));
    test::HeadlessUi::activate("Cinematic", settings_combo_list);
    run.frame();
    EXPECT_EQ(run.app.settings_state.music.mood, "Cinematic");
}

TEST(MusicSection, TheMakeButtonIsDisabledWhileMusicIsBeingMade) {
    SettingsMusicRun run;
    // Only the entry in the task list is made; no worker runs behind it. That is enough for the
    // button to show the task's text and refuse clicks.
    run.app.tasks.push_back({"Making music…", "music"});
    const std::string texts = run.frame();
    EXPECT_THAT(texts, HasSubstr("Making music…"));
    EXPECT_THAT(texts, Not(HasSubstr("✨ Make music")));
    run.click("Making music…");
    // A click that got through would have added a second task.
    EXPECT_EQ(run.app.tasks.size(), 1u);
}

TEST(MusicSection, RemoveDuringListenStopsThePlayerAndClearsTheMusic) {
    SettingsMusicRun run;
    run.app.ffplay_found = true;
    run.app.project.music = run.tone();
    run.app.project.music_bpm = 120.0f;
    // A player that plays until it is stopped; ffmpeg stays the real one for the mix.
    const fs::path ffmpeg = find_program("ffmpeg").value();
    const test::FakeDialogPrograms fakes;
    fakes.write_waiting("ffplay");
    fs::create_symlink(ffmpeg, fakes.bin() / "ffmpeg");

    run.click("▶ Listen");
    // The soundtrack mixes on a worker; meanwhile the row offers to stop already.
    EXPECT_THAT(run.frame(), HasSubstr("⏹ Stop"));
    // No frames are drawn while waiting, so the loop itself drains the finished tasks, by which
    // the mix made on the worker reaches the editor.
    test::within(30s, [&] {
        while (sound_preparing(run.app)) {
            std::this_thread::sleep_for(10ms);
            drain_task_outcomes(run.app, run.ui.ctx);
        }
    });
    // Has to hold before the next line asks for the process ID of the player.
    ASSERT_TRUE(run.app.sound_preview);
    const pid_t player = fakes.waiting_pid("ffplay");
    EXPECT_THAT(run.frame(), HasSubstr("⏹ Stop"));

    const std::string texts = run.click("Remove");
    EXPECT_FALSE(run.app.sound_preview);
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
    // has waited for still counts as existing, so the player must have been both stopped and
    // reaped.
    EXPECT_NE(kill(player, 0), 0);
    EXPECT_FALSE(run.app.project.music);
    // The tempo belongs to the removed music, so it has to go with it.
    EXPECT_FALSE(run.app.project.music_bpm);
    EXPECT_THAT(run.frame(), HasSubstr("No music yet."));
    // The file stays.
    EXPECT_TRUE(fs::exists(run.temp.path() / "tone.wav"));
}

TEST(EndingSection, TheEndHoldShowsAsStoredAndDragsAHalfSecondPerTenPoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float stored;
        const char* shown;
    } cases[] = {
        {25.0f, "25.0 s"}, {20.0f, "20.0 s"}, {0.0f, "0.0 s"},
        {-3.0f, "-3.0 s"}, {nan, "nan s"},    {2.0f, "2.0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsMusicRun run;
        run.app.project.end_hold_secs = c.stored;
        const std::string texts = run.frame();
        // NaN is unequal to itself, so that case can be checked only with isnan.
        EXPECT_TRUE(std::isnan(c.stored) ? std::isnan(run.app.project.end_hold_secs)
                                         : run.app.project.end_hold_secs == c.stored);
        EXPECT_THAT(texts, HasSubstr(fmt::format("Hold the last view for {{ {} }}", c.shown)));
    }

    SettingsMusicRun run;
    run.app.project.end_hold_secs = 2.0f;
    Vec2 from;  // the middle of the drag value, the section's last widget
    // Wraps the run's body to read the box of the last widget right after it is drawn, while it is
    // still ImGui's last item.
    const auto body = [&] {
        run.body();
        from = {(ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2.0f,
                (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2.0f};
    };
    // The first frame only finds the widget. Then come the press, a frame held still, a move of 10
    // points and the release: at 0.05 s a point the hold goes from 2.0 to 2.5 s.
    run.ui.frame(body);
    run.ui.frame(from, true, body);
    run.ui.frame(from, true, body);
    run.ui.frame(from + Vec2{10.0f, 0.0f}, true, body);
    run.ui.frame(from + Vec2{10.0f, 0.0f}, false, body);
    // Compared with a tolerance, as the value is a float reached by adding up the drag.
    EXPECT_NEAR(run.app.project.end_hold_secs, 2.5f, 1e-5f);
}

TEST(PresentationSection, TheCheckboxWaitsForAClick) {
    SettingsMusicRun run;
    // The starter project has this setting off and the zoom at the end on, so one click on each
    // box turns them the opposite way.
    run.click_box("Wait for a click after each item");
    EXPECT_TRUE(run.app.project.click_to_advance);
    run.click_box("Zoom out to show everything");
    EXPECT_FALSE(run.app.project.zoom_out_at_end);
}

}  // namespace
}  // namespace tav
