/*
 * Checks the strip that shows the video's length, the file name, status messages, running tasks
 * and export progress. StripRun draws it alone in a headless window at a chosen input time and
 * returns the texts it drew, so the tests change the app's state, draw a frame and search the
 * result. Time passes only through the value given to frame_at, and the repaint time left in the
 * context shows whether the strip asked for another frame. Export runs are built by hand with
 * fixed progress numbers, so no real export takes part.
 */
#include "panels/status_strip.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/starter_project.h"
#include "app/status_message.h"
#include "base/channel.h"
#include "model/project.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// The strip headless, with a whole 1360-point row to itself.
struct StripRun {
    test::HeadlessUi ui{{1360, 820}};
    EditorApp app;

    // Draws one frame as if the clock stood at `now`. The time is set before drawing because the
    // strip reads it from the context.
    std::string frame_at(double now) {
        ui.ctx.input_time = now;
        return ui.rendered_texts([this] {
            // The strip is placed from given coordinates rather than by ImGui's layout, so they
            // are measured from the cursor; 1340 points fit in the 1360-point display.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            status_strip(app, ui.ctx,
                         {.row_left = at.x,
                          .left = at.x,
                          .right = at.x + 1340.0f,
                          .row_middle = at.y + 17.0f,
                          .below_top = at.y + 34.0f});
        });
    }
};

// An export of `outputs` shapes, at `frame` of `total` in output `output` (from 0).
ExportRun export_at(uint32_t output, uint32_t outputs, uint32_t frame, uint32_t total,
                    OutputKind kind = OutputKind::Mp4) {
    // Keeps just the receiving end of the results channel. Nothing in these tests sends an
    // outcome, so the run stays in the app until a test replaces it.
    ExportRun run{.results = make_channel<ExportOutcome>().rx,
                  .outputs = {},
                  .project = {},
                  .progress = std::make_shared<ExportProgress>(),
                  .quality = 1080,
                  .kind = kind};
    run.progress->output = output;
    run.progress->outputs = outputs;
    run.progress->frame = frame;
    run.progress->total = total;
    return run;
}

TEST(StatusStrip, ExportFractionCountsFinishedOutputsAndFramesAndNeverDividesByZero) {
    const struct {
        uint32_t output, outputs, frame, total;
        float fraction;
    } cases[] = {
        {1, 2, 50, 100, 0.75f},  // half of the second of two
        {0, 1, 0, 100, 0.0f},   {0, 3, 100, 100, 1.0f / 3.0f},
        {0, 1, 7, 0, 1.0f},     // no total yet counts as 1, and the share stops at 1
        {0, 0, 50, 100, 0.5f},  // no output count yet counts as 1
        {0, 0, 0, 0, 0.0f},     {3, 2, 0, 100, 1.0f},  // past the last output
    };
    // The share is (output + frame / total) / outputs, held to at most 1: the first row gives (1 +
    // 50 / 100) / 2 = 0.75, while the last gives 3 / 2 and is cut to 1.
    for (const auto& c : cases) {
        const ExportRun run = export_at(c.output, c.outputs, c.frame, c.total);
        EXPECT_FLOAT_EQ(export_fraction(*run.progress), c.fraction)
            << c.output << "/" << c.outputs << " " << c.frame << "/" << c.total;
    }
}

// The length follows the items, the closing zoom-out only with items, the end hold, and a voice
// clip that ends after them.
TEST(StatusStrip, ShowsTheVideosLengthAndTheFileName) {
    StripRun run;
    run.app.project = new_project();
    std::string drawn = run.frame_at(0);
    EXPECT_TRUE(test::logged_has(drawn, "⏱ 0:02.0")) << drawn;
    EXPECT_TRUE(test::logged_has(drawn, "Untitled animation")) << drawn;

    run.app.project = starter_project();
    // With no closing zoom-out and no end hold, just the items and the clip are left to decide the
    // length.
    run.app.project.zoom_out_at_end = false;
    run.app.project.end_hold_secs = 0.0f;
    // Each item now takes 0 + 1 + 0 = 1 s, which puts the start of elements[4] at 4 s.
    for (Element& e : run.app.project.elements) {
        e.move_secs = 0.0f;
        e.draw_secs = 1.0f;
        e.pause_secs = 0.0f;
    }
    run.app.project.elements[4].narration = Narration{.text = "Goodbye",
                                                      .model = {},
                                                      .voice = {},
                                                      .audio = "clip.wav",
                                                      .secs = 3.0f,
                                                      .offset = 0.0f};
    // Unsaved changes add the dot after the name.
    run.app.unsaved = true;
    drawn = run.frame_at(0);
    // The last item draws from 4 s; its clip ends at 7 s, and the length 0.8 s later.
    EXPECT_TRUE(test::logged_has(drawn, "⏱ 0:07.8")) << drawn;
    EXPECT_TRUE(test::logged_has(drawn, "Untitled animation •")) << drawn;
}

TEST(StatusStrip, ShowsTheStatusMessageForFiveSecondsOfInputTime) {
    // The message is set at 10 s and lasts for five, so 14.9 still shows it and exactly 15.0 no
    // longer does.
    const struct {
        double now;
        bool shown;
    } cases[] = {{10.0, true}, {14.9, true}, {15.0, false}, {30.0, false}};
    StripRun run;
    run.app.project = starter_project();
    // The time must be set before the message, whose five seconds start from the context's input
    // time.
    run.ui.ctx.input_time = 10.0;
    set_status_message(run.app, run.ui.ctx, "Saved intro");
    for (const auto& c : cases) {
        const std::string drawn = run.frame_at(c.now);
        EXPECT_EQ(test::logged_has(drawn, "Saved intro"), c.shown) << c.now;
        // The frame that shows it asks for the one that takes it away.
        EXPECT_EQ(run.ui.ctx.repaint_at, c.shown ? std::optional(c.now + 0.5) : std::nullopt)
            << c.now;
    }
}

TEST(StatusStrip, ShowsTheExportsProgressInsteadOfTheTasks) {
    const struct {
        OutputKind kind;
        bool finished;
        const char* message;
    } cases[] = {
        {OutputKind::Mp4, false, "Saving video"},
        {OutputKind::Gif, false, "Saving video"},
        {OutputKind::Frames, false, "Saving pictures"},
        {OutputKind::Mp4, true, "Finishing your video…"},
        {OutputKind::Frames, true, "Finishing your pictures…"},
    };
    for (const auto& c : cases) {
        StripRun run;
        run.app.project = starter_project();
        run.app.tasks.push_back({"Making the music…", "music"});
        // Drawn first without an export, the task proves it would show, so its absence below is
        // the export's doing.
        EXPECT_TRUE(test::logged_has(run.frame_at(0), "Making the music…"));
        EXPECT_TRUE(run.ui.ctx.repaint_at) << "the task's spinner turns";

        run.app.export_run = export_at(1, 2, 50, 100, c.kind);
        // A run marked finished is still held in export_run, so the strip goes on showing it, with
        // the finishing message in place of the saving one.
        run.app.export_run->progress->finished = c.finished;
        const std::string drawn = run.frame_at(1);
        EXPECT_TRUE(test::logged_has(drawn, c.message)) << drawn;
        EXPECT_TRUE(test::logged_has(drawn, "✕")) << drawn;
        EXPECT_FALSE(test::logged_has(drawn, "Making the music")) << drawn;
        // While frames are being saved the strip asks for no repaint of its own; once finished,
        // its spinner needs one to keep turning.
        EXPECT_EQ(run.ui.ctx.repaint_at.has_value(), c.finished) << c.message << ": a spinner";
    }
}

TEST(StatusStrip, StopButtonAsksTheExportToStopAndTheStripStillShowsIt) {
    StripRun run;
    run.app.project = starter_project();
    run.app.export_run = export_at(0, 1, 10, 100);
    // The button has to be drawn once before it can be activated by its label, and the activation
    // takes effect in the following frame.
    run.frame_at(0);
    EXPECT_FALSE(run.app.export_run->progress->cancel);
    test::HeadlessUi::activate("✕");
    const std::string drawn = run.frame_at(0.1);
    // Stopping just raises a flag in the shared progress. The run itself stays in the app, which
    // is why the strip still has something to show.
    EXPECT_TRUE(run.app.export_run->progress->cancel);
    EXPECT_TRUE(test::logged_has(drawn, "Saving video")) << "until the outcome arrives";
}

}  // namespace
}  // namespace tav
