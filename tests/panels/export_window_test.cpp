/*
 * Checks the export window at three depths: the rule for ticking shapes and the note about them as
 * plain function calls, the body's texts as drawn in one headless frame, and the whole window
 * drawn through its row of the window table. The ticked shapes, the output kind and the request
 * for a target live in app.export_window, so a test fills them in before drawing or reads them
 * back after a click. Tests that read positions or sizes draw two frames first.
 */
#include "panels/export_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

using Shapes = std::vector<Shape>;

// click_export_shape edits the list in place. A click on an unticked shape appends it, so {Square}
// and Wide give {Square, Wide}; a click on a ticked one drops every copy, so {Wide, Tall, Wide}
// and Wide give {Tall}. Where that would leave nothing, as with {Wide, Wide} and Wide, the list
// stays as it was, copies included.
TEST(ExportWindowBody, ATileClickTicksOrUnticksButNeverTheLastShape) {
    const struct {
        const char* what;
        Shapes ticked;
        Shape clicked;
        Shapes after;
    } cases[] = {
        {"the only one stays", {Shape::Tall}, Shape::Tall, {Shape::Tall}},
        {"another joins the project's own", {Shape::Tall}, Shape::Wide, {Shape::Tall, Shape::Wide}},
        {"the project's own leaves another",
         {Shape::Wide, Shape::Tall},
         Shape::Tall,
         {Shape::Wide}},
        {"in the order ticked", {Shape::Square}, Shape::Wide, {Shape::Square, Shape::Wide}},
        {"every occurrence leaves",
         {Shape::Wide, Shape::Tall, Shape::Wide},
         Shape::Wide,
         {Shape::Tall}},
        {"twice the only shape stays",
         {Shape::Wide, Shape::Wide},
         Shape::Wide,
         {Shape::Wide, Shape::Wide}},
    };
    for (const auto& c : cases) {
        Shapes ticked = c.ticked;
        click_export_shape(ticked, c.clicked);
        EXPECT_EQ(ticked, c.after) << c.what;
    }
}

TEST(ExportWindowBody, TheShapesNoteNamesTheUsesOfOneOrCountsSeveral) {
    const struct {
        Shapes shapes;
        const char* note;
    } cases[] = {
        {{Shape::Wide}, "For YouTube, slides, websites."},
        {{Shape::Tall}, "For TikTok, Reels, Shorts, Stories."},
        {{Shape::Square}, "For Instagram, LinkedIn and Facebook feeds."},
        {{Shape::Wide, Shape::Tall}, "2 videos, one per shape, each reframed to fit."},
        {{Shape::Wide, Shape::Tall, Shape::Square},
         "3 videos, one per shape, each reframed to fit."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_shapes_note(c.shapes), c.note);
}

// The body's texts for `app` in one frame.
std::string body_texts(test::HeadlessUi& ui, EditorApp& app) {
    // Nothing is clicked in this frame, so the body must leave this false.
    bool choose = false;
    std::string texts = ui.rendered_texts([&] { export_window_body(app, ui.ctx, choose); });
    EXPECT_FALSE(choose);
    return texts;
}

TEST(ExportWindowBody, NotesFollowTheKindTheToolsAndTheSoundtrack) {
    const std::string ffmpeg_note = "The first MP4 fetches ffmpeg (about 100 MB) by itself.";
    const std::string sound_note = "Your voice-overs and music go into the video too.";
    // The ffmpeg note needs both MP4 and a missing ffmpeg: the GIF and frame picture cases lack
    // ffmpeg too and show no note. Music or a voice-over alone is enough for the sound note with
    // MP4, while the GIF case has both and still shows none. Quality is offered for MP4 and frame
    // pictures.
    const struct {
        const char* what;
        OutputKind kind;
        bool ffmpeg_found;
        bool music;
        bool voice;
        bool ffmpeg_shown;
        bool quality_shown;
        bool sound_shown;
    } cases[] = {
        {"MP4 without ffmpeg, with music", OutputKind::Mp4, false, true, false, true, true, true},
        {"MP4 with a voice-over", OutputKind::Mp4, true, false, true, false, true, true},
        {"MP4 without a soundtrack", OutputKind::Mp4, true, false, false, false, true, false},
        {"GIF", OutputKind::Gif, false, true, true, false, false, false},
        {"frame pictures", OutputKind::Frames, false, true, false, false, true, false},
    };
    test::HeadlessUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app for each case keeps music and narration from leaking into the next. The case
        // without a soundtrack also counts on the starter project bringing neither.
        EditorApp app;
        app.project = starter_project();
        app.export_window.kind = c.kind;
        app.ffmpeg_found = c.ffmpeg_found;
        if (c.music) app.project.music = "/music/theme.mp3";
        if (c.voice) {
            // The starter project must hold at least two elements for this index to be valid.
            app.project.elements[1].narration = Narration{
                .text = "Hi", .model = {}, .voice = {}, .audio = "/voice/1.wav", .secs = 1.0f};
        }
        const std::string texts = body_texts(ui, app);
        for (const char* always :
             {"Shape", "Save as", "MP4 video", "Animated GIF", "Frame pictures (PNG folder)",
              "It saves in the background, so you can keep working.", "Choose where to save…"})
            EXPECT_TRUE(test::logged_has(texts, always)) << always << " in " << texts;
        EXPECT_EQ(test::logged_has(texts, ffmpeg_note), c.ffmpeg_shown) << texts;
        EXPECT_EQ(test::logged_has(texts, sound_note), c.sound_shown) << texts;
        for (const char* quality : {"Quality", "720p", "1080p", "4K"})
            EXPECT_EQ(test::logged_has(texts, quality), c.quality_shown)
                << quality << " in " << texts;
    }
}

TEST(ExportWindowBody, ShowsTheLengthAndWarnsOfShortsLimitsForPhoneShapesOnly) {
    const std::string warning_end =
        " Shorts and Reels only show videos up to 3:00 to people who don't follow you, so a "
        "shorter cut will reach more viewers.";
    // The warning needs more than 180 seconds and a ticked Tall or Square: exactly 3:00 passes
    // without it, and Square beside Wide is enough. The length line keeps tenths while the warning
    // rounds to whole seconds, so 239.6 reads "3:59.6" in one and "4:00" in the other.
    const struct {
        float length;
        Shapes ticked;
        const char* length_line;
        const char* warning;  // the length it gives, or none
    } cases[] = {
        {200.0f, {Shape::Tall}, "Length: 3:20.0", "This video is 3:20."},
        {200.0f, {Shape::Wide}, "Length: 3:20.0", nullptr},
        {180.0f, {Shape::Tall}, "Length: 3:00.0", nullptr},
        {239.6f, {Shape::Wide, Shape::Square}, "Length: 3:59.6", "This video is 4:00."},
        {65.3f, {Shape::Square}, "Length: 1:05.3", nullptr},
    };
    test::HeadlessUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " s");
        EditorApp app;
        app.project = starter_project();  // Wide
        // With no elements left, the closing hold is the video's whole length, so the body shows
        // the case's own number of seconds.
        app.project.elements.clear();
        app.project.end_hold_secs = c.length;
        app.export_window.shapes = c.ticked;
        const std::string texts = body_texts(ui, app);
        EXPECT_TRUE(test::logged_has(texts, c.length_line)) << texts;
        EXPECT_EQ(test::logged_has(texts, warning_end), c.warning != nullptr) << texts;
        if (c.warning) {
            EXPECT_TRUE(test::logged_has(texts, c.warning)) << texts;
        }
    }
}

TEST(ExportWindowBody, TheRefitNoteShowsWhenAShapeDiffersFromTheProjects) {
    const std::string refit =
        "Every shot is refitted to the new shape, with words kept clear of the app's buttons and "
        "captions.";
    // With nothing ticked the project's own shape stands in, so a Tall project shows Tall's note
    // and no refit. One differing tick is enough for the refit note: a Wide project with {Tall,
    // Wide} shows it although Wide itself needs no refitting.
    const struct {
        Shape own;
        Shapes ticked;
        const char* note;
        bool refit_shown;
    } cases[] = {
        {Shape::Tall, {}, "For TikTok, Reels, Shorts, Stories.", false},
        {Shape::Wide, {Shape::Wide}, "For YouTube, slides, websites.", false},
        {Shape::Wide, {Shape::Square}, "For Instagram, LinkedIn and Facebook feeds.", true},
        {Shape::Wide,
         {Shape::Tall, Shape::Wide},
         "2 videos, one per shape, each reframed to fit.",
         true},
    };
    test::HeadlessUi ui;
    for (const auto& c : cases) {
        EditorApp app;
        app.project = starter_project();
        app.project.shape = c.own;
        app.export_window.shapes = c.ticked;
        const std::string texts = body_texts(ui, app);
        EXPECT_TRUE(test::logged_has(texts, c.note)) << texts;
        EXPECT_EQ(test::logged_has(texts, refit), c.refit_shown) << texts;
    }
}

// The export window in a headless editor window, its items found along lines through it.
struct ExportWindowRun {
    // The display's middle is (680, 410), which the placement checks below rely on. The covering
    // window is off because the export window is a window of its own.
    ExportWindowRun() : ui({1360, 820}) {
        ui.covering_window = false;
        app.project = starter_project();
        app.project.shape = Shape::Tall;
    }

    void draw() { test::window_drawing("Export video")(app, ui.ctx, open); }

    // ImGui knows the window only after a frame has drawn it, so draw at least once before calling
    // this.
    ImGuiWindow& window() {
        ImGuiWindow* found = ImGui::FindWindowByName("Export video");
        EXPECT_NE(found, nullptr);
        return *found;
    }

    test::HeadlessUi ui;
    EditorApp app;
    bool open = true;
};

TEST(ExportWindowBody, TheTilesTickShapesBesideTheProjectsOwn) {
    ExportWindowRun run;
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] { run.draw(); });
    const ImGuiWindow& window = run.window();
    // The tiles stand in the first row below the "Shape" label.
    const float y = window.Pos.y + window.TitleBarHeight() + 40.0f;
    const auto tiles = run.ui.items_along({window.Pos.x, y}, {window.Pos.x + window.Size.x, y},
                                          [&] { run.draw(); });
    ASSERT_EQ(tiles.size(), 3u);
    // Starting from the project's own Tall, tile 0 adds Wide, tile 1 takes Tall away, and the
    // second click on tile 0 meets the last shape, so {Wide} stays.
    run.ui.click(tiles[0].middle(), [&] { run.draw(); });
    EXPECT_EQ(run.app.export_window.shapes, (Shapes{Shape::Tall, Shape::Wide}));
    run.ui.click(tiles[1].middle(), [&] { run.draw(); });
    EXPECT_EQ(run.app.export_window.shapes, (Shapes{Shape::Wide}));
    run.ui.click(tiles[0].middle(), [&] { run.draw(); });
    EXPECT_EQ(run.app.export_window.shapes, (Shapes{Shape::Wide}));
    EXPECT_TRUE(run.open);
    EXPECT_FALSE(run.app.export_window.choose);
}

TEST(ExportWindowBody, ItsButtonAsksForATargetAndItsCloseButtonClosesIt) {
    ExportWindowRun run;
    run.ui.frame([&] { run.draw(); });
    // No input arrives between these frames, so the window has to ask for the second one itself.
    EXPECT_TRUE(run.ui.ctx.repaint_at) << "the first frame only measures the window";
    run.ui.frame([&] { run.draw(); });
    const ImGuiWindow& window = run.window();
    EXPECT_FLOAT_EQ(window.Size.x, 360.0f);
    EXPECT_FLOAT_EQ(window.Pos.x + window.Size.x / 2.0f, 680.0f);
    EXPECT_FLOAT_EQ(window.Pos.y + window.Size.y / 2.0f, 410.0f);

    // Down the window's left edge, the last item is "Choose where to save…".
    const float x = window.Pos.x + 20.0f;
    // Starting under the title bar keeps the title bar's own buttons out of the list.
    const auto column = run.ui.items_along({x, window.Pos.y + window.TitleBarHeight()},
                                           {x, window.Pos.y + window.Size.y}, [&] { run.draw(); });
    ASSERT_FALSE(column.empty());
    run.ui.click(column.back().middle(), [&] { run.draw(); });
    EXPECT_TRUE(run.app.export_window.choose);
    EXPECT_TRUE(run.open);

    // Along the title bar from the right, the first item is its close button.
    ASSERT_TRUE(run.ui.click_title_bar_close(window, [&] { run.draw(); }));
    EXPECT_FALSE(run.open);
}

// Ticking more shapes brings a note that makes the window taller; the window stays where it is.
TEST(ExportWindowBody, KeepsItsPlaceWhileItsOptionsChange) {
    ExportWindowRun run;
    run.app.export_window.shapes = {Shape::Tall};
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] { run.draw(); });
    const ImVec2 pos = run.window().Pos;
    const float height = run.window().Size.y;
    EXPECT_FLOAT_EQ(pos.y + height / 2.0f, 410.0f) << "centred as it opens";
    // Set directly rather than by clicks, so nothing but the taller body could move the window.
    run.app.export_window.shapes = {Shape::Tall, Shape::Wide, Shape::Square};
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] { run.draw(); });
    EXPECT_GT(run.window().Size.y, height);
    // Exact equality is meant: the window is centred only as it opens, so the extra height goes
    // downwards and its middle ends up below 410.
    EXPECT_EQ(run.window().Pos.x, pos.x);
    EXPECT_EQ(run.window().Pos.y, pos.y);
}

}  // namespace
}  // namespace tav
