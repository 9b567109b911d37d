// Exports from the editor: the batch logic with a stand-in for the exporter, and whole runs with
// the real one on short projects (GIFs where the format doesn't matter), the data folder in a
// temporary folder.
#include "app/export_run.h"

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/export_step.h"
#include "export/render_video.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The text is written out here so that a change to what the user reads on an empty board shows up
// as a failing test.
constexpr const char* empty_board_message =
    "There's nothing to export yet. Add something to the board first.";

// One drawing without a hand: a second of video, drawn quickly.
Project one_second_project(Shape shape) {
    // Everything that could add time or extra drawing is switched off. The one element then takes
    // 0.2 s to move, 0.5 s to draw and 0.3 s to pause, and with no end hold the video lasts 1 s.
    Project project = new_project();
    project.shape = shape;
    project.hand_look = HandLook::Classic;
    project.hand = Pen::None;
    project.camera_drift = false;
    project.punch_in = false;
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    project.elements.push_back(new_element(project, Drawing{"Sun"}, {0.0f, 0.0f}));
    Element& sun = project.elements.back();
    sun.move_secs = 0.2f;
    sun.draw_secs = 0.5f;
    sun.pause_secs = 0.3f;
    return project;
}

// An editor on a short project, its downloads and logs in a folder of its own.
struct ExportWorld {
    // `committed` follows `project`, so starting a run finds no unrecorded edit unless a test
    // makes one.
    ExportWorld() {
        f.app->project = one_second_project(Shape::Wide);
        f.app->committed = f.app->project;
    }

    const fs::path& dir() const { return temp.path(); }

    // Frames a hundredth of a second apart until the run's outcome is taken in (up to 60 s).
    void frames_until_done() {
        // 6000 frames with 10 ms of sleep each make the 60 s. The frame clock goes forward by the
        // same step, so the editor's time roughly keeps pace with real time. The ASSERT leaves
        // only this helper, and the calling test goes on to its own checks.
        for (int frame = 0; frame < 6000 && f.app->export_run; ++frame) {
            clock += 0.01;
            finish_export_run(*f.app, f.next_frame(clock));
            if (f.app->export_run) std::this_thread::sleep_for(10ms);
        }
        ASSERT_FALSE(f.app->export_run) << "the export never ended";
    }

    // The folder comes first because both variables point into it, and they are set before the
    // editor is made. Destruction runs the other way, so the folder is removed last.
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv cache{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    test::EditorFixture f;
    double clock = 1.0;
};

// Keeps the order of the list, which matters because the tests compare whole output lists.
std::vector<ShapeOutput> paths_of(std::initializer_list<std::pair<Shape, fs::path>> list) {
    std::vector<ShapeOutput> outputs;
    for (const auto& [shape, path] : list)
        outputs.push_back({shape, path});
    return outputs;
}

// An MP4 starts with a box whose first four bytes are its size and whose next four are its type,
// `ftyp`. substr() throws for a file shorter than four bytes.
bool is_mp4(const fs::path& path) {
    return test::read_file(path).substr(4, 4) == "ftyp";
}

// The order of ticking and repeated ticks must not matter: tall, square, tall, wide gives wide,
// tall, square. The project's own shape counts only when nothing is ticked, so a wide project with
// square ticked gives square alone.
TEST(ExportShapes, TickedShapesComeWideTallSquareOnceAndNoneMeansTheProjectsOwn) {
    const struct {
        Shape project;
        std::vector<Shape> ticked;
        std::vector<Shape> shapes;
    } cases[] = {
        {Shape::Tall, {}, {Shape::Tall}},
        {Shape::Wide, {Shape::Square, Shape::Wide}, {Shape::Wide, Shape::Square}},
        {Shape::Wide, {Shape::Square}, {Shape::Square}},
        {Shape::Square,
         {Shape::Tall, Shape::Square, Shape::Tall, Shape::Wide},
         {Shape::Wide, Shape::Tall, Shape::Square}},
    };
    for (const auto& c : cases) {
        EditorApp app;
        app.project.shape = c.project;
        app.export_window.shapes = c.ticked;
        EXPECT_EQ(export_shapes(app), c.shapes);
    }
}

TEST(ExportWindowStep, TheChoiceClosesTheWindowAndAsksForTheTargetLeavingARunAlone) {
    const test::FakeDialogPrograms dialogs;
    dialogs.write("zenity", "/films/clip\n");
    test::EditorFixture f;
    // The window asks for an MP4 while the batch already running makes a GIF, so an extension
    // taken from the wrong one of the two would show.
    f.app->export_window.kind = OutputKind::Mp4;
    Channel<ExportOutcome> running = make_channel<ExportOutcome>();
    f.app->export_run = ExportRun{.results = std::move(running.rx),
                                  .outputs = {},
                                  .project = {},
                                  .progress = std::make_shared<ExportProgress>(),
                                  .quality = 720,
                                  .kind = OutputKind::Gif};
    int drawn = 0;
    bool press_choose = false;
    bool press_close = false;
    // Stands in for drawing the window and plays the user's clicks through the two flags. It also
    // checks what the step hands over: a window that is open and a choice not yet made.
    const WindowDraw hook = [&](EditorApp& app, GuiCtx&, bool& open) {
        bool& choose = app.export_window.choose;
        ++drawn;
        EXPECT_TRUE(open);
        EXPECT_FALSE(choose);
        if (press_close) open = false;
        choose = press_choose;
    };

    // Shut: not drawn.
    export_window_step(*f.app, f.next_frame(1.0), hook);
    EXPECT_EQ(drawn, 0);

    // Open, nothing pressed: stays open.
    f.app->export_window.open = true;
    export_window_step(*f.app, f.next_frame(1.1), hook);
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(f.app->export_window.open);

    // The close button.
    press_close = true;
    export_window_step(*f.app, f.next_frame(1.2), hook);
    EXPECT_FALSE(f.app->export_window.open);
    // No dialog may come from the close button. It would answer from elsewhere, so the test gives
    // it a moment before taking the silence as proof.
    EXPECT_FALSE(f.app->dialogs.rx.recv_until(std::chrono::steady_clock::now() + 300ms));

    // "Choose where to save…": the window closes and the dialog's answer comes as the target.
    press_close = false;
    press_choose = true;
    f.app->export_window.open = true;
    export_window_step(*f.app, f.next_frame(1.3), hook);
    EXPECT_EQ(drawn, 3);
    EXPECT_FALSE(f.app->export_window.open);
    // The answer comes through the dialog channel some time after the step has returned, hence the
    // wait of up to 10 s.
    const auto chosen = f.app->dialogs.rx.recv_until(std::chrono::steady_clock::now() + 10s);
    ASSERT_TRUE(chosen.has_value());
    const auto* target = std::get_if<dialog_result::ExportTarget>(&*chosen);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->path, "/films/clip.mp4");
    // Choosing a new target must not touch the batch under way; whether it is accepted is decided
    // later, when a run is started with it.
    ASSERT_TRUE(f.app->export_run);
    EXPECT_EQ(f.app->export_run->quality, 720u);
    EXPECT_FALSE(f.app->export_run->progress->cancel);
}

// A stand-in exporter that records its calls and answers from a list, by output.
struct ScriptedRender {
    // What one call to the exporter was given, with the progress fields copied at its start, since
    // the worker goes on changing them.
    struct Call {
        fs::path path;
        Shape shape;
        uint32_t quality;
        uint32_t output;
        uint32_t outputs;
        bool finished;
    };

    RenderOutput render() {
        // The function keeps a pointer to this object, so it must stay alive while the worker
        // runs. The title check shows that the worker passes on the project it was given.
        return [this](const Project& project, const fs::path& path, uint32_t quality, Shape shape,
                      ExportProgress& progress) -> ExportOutcome {
            EXPECT_EQ(project.title, "Batch");
            calls.push_back(
                {path, shape, quality, progress.output, progress.outputs, progress.finished});
            // Set after the call was recorded, as a real exporter leaves it. If the worker didn't
            // clear the mark before the next output, that output's record would show it.
            progress.finished = true;
            // Calls are numbered from 0 in the order they come. The chosen one throws, the others
            // take their answer from the list, and those past its end count as saved.
            const std::size_t at = calls.size() - 1;
            if (at == throw_at) throw std::runtime_error("the drawing broke");
            return at < answers.size() ? answers[at] : export_saved(path);
        };
    }

    std::vector<ExportOutcome> answers;
    // No test makes that many calls, so the default means that nothing throws.
    std::size_t throw_at = 99;
    std::vector<Call> calls;
};

TEST(ExportWorker, MakesTheOutputsInTurnUntilOneIsNotSavedAndSendsOneOutcome) {
    test::TempDir temp;
    // The worker writes a crash report for the case that throws, and this keeps it out of the
    // user's own data folder.
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const std::vector<ShapeOutput> three = paths_of({{Shape::Wide, "/v/a (wide).gif"},
                                                     {Shape::Tall, "/v/a (tall).gif"},
                                                     {Shape::Square, "/v/a (square).gif"}});
    // A single output is reported by its own path and several by their folder. Bare names have no
    // folder, so there the last output's name is sent. Anything other than a saved output ends the
    // batch and is sent as it is: with the second of three cancelled there are two calls, and with
    // the first failed just one. An exception becomes the general message for a stopped export.
    const struct {
        const char* name;
        std::vector<ShapeOutput> outputs;
        std::vector<ExportOutcome> answers;
        std::size_t throw_at;
        std::size_t calls;
        ExportOutcome sent;
    } cases[] = {
        {"one saved", paths_of({{Shape::Tall, "/v/a.gif"}}), {}, 99, 1, export_saved("/v/a.gif")},
        {"three saved: their folder", three, {}, 99, 3, export_saved("/v")},
        {"a bare name's folder is itself",
         paths_of({{Shape::Wide, "a (wide).gif"}, {Shape::Tall, "a (tall).gif"}}),
         {},
         99,
         2,
         export_saved("a (tall).gif")},
        {"the second cancelled",
         three,
         {export_saved("/v/a (wide).gif"), export_cancelled()},
         99,
         2,
         export_cancelled()},
        {"the first failed",
         three,
         {export_failed("No room on the disk.")},
         99,
         1,
         export_failed("No room on the disk.")},
        {"a fault in the first of two",
         paths_of({{Shape::Wide, "/v/b (wide).gif"}, {Shape::Tall, "/v/b (tall).gif"}}),
         {},
         0,
         1,
         export_failed(std::string(export_stopped_message))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRender scripted{.answers = c.answers, .throw_at = c.throw_at, .calls = {}};
        auto progress = std::make_shared<ExportProgress>();
        Channel<ExportOutcome> channel = make_channel<ExportOutcome>();
        auto waker = std::make_shared<Waker>();
        int wakes = 0;
        waker->set([&] { ++wakes; });
        Project project = new_project();
        project.title = "Batch";
        // The worker is called directly on the test's thread, so the recorded calls and the wake
        // count need no locking and are complete when it returns.
        export_worker(progress, c.outputs, project, 720, std::move(channel.tx), waker,
                      scripted.render());

        // An ASSERT, because the loop below indexes the recorded calls by the expected count.
        ASSERT_EQ(scripted.calls.size(), c.calls);
        for (std::size_t i = 0; i < c.calls; ++i) {
            const ScriptedRender::Call& call = scripted.calls[i];
            EXPECT_EQ(call.path, c.outputs[i].path);
            EXPECT_EQ(call.shape, c.outputs[i].shape);
            EXPECT_EQ(call.quality, 720u);
            // The worker has to keep the progress current for every call: the output's index from
            // 0, the size of the batch and a cleared `finished` mark.
            EXPECT_EQ(call.output, i);
            EXPECT_EQ(call.outputs, c.outputs.size());
            EXPECT_FALSE(call.finished) << "the last output's mark was left set";
        }
        EXPECT_EQ(channel.rx.try_recv(), c.sent);
        // After its one outcome the channel is closed, since the worker owned the sender and has
        // let go of it. finish_export_run() relies on this to notice a batch that ended without an
        // answer.
        EXPECT_EQ(channel.rx.try_recv(), std::unexpected(RecvError::closed));
        // One wake per batch, not one per output.
        EXPECT_EQ(wakes, 1);
    }
    // The fault left its crash report.
    std::size_t reports = 0;
    for (const auto& entry : fs::directory_iterator(temp.path() / "data" / "Tavrolin" / "logs"))
        reports += entry.path().filename().string().starts_with("crash-");
    // At least one report is asked for, not exactly one, so the check doesn't depend on how a
    // report is split into files.
    EXPECT_GE(reports, 1u);

    // Without a waker, and with nobody listening any more, the outcome is dropped quietly.
    Channel<ExportOutcome> gone = make_channel<ExportOutcome>();
    { const Receiver<ExportOutcome> dropped = std::move(gone.rx); }
    // Empty answers and the default `throw_at` make the one output count as saved, so the worker
    // gets as far as sending to the closed channel.
    ScriptedRender scripted;
    export_worker(
        std::make_shared<ExportProgress>(), paths_of({{Shape::Wide, "/v/c.gif"}}),
        [] {
            Project project = new_project();
            project.title = "Batch";
            return project;
        }(),
        720, std::move(gone.tx), nullptr, scripted.render());
    EXPECT_EQ(scripted.calls.size(), 1u);
}

// Follows the watch through its three states. Without a run it asks for no frame, with an open but
// empty channel it keeps the run and asks for another frame, and with a closed channel it ends the
// run with a message.
TEST(ExportRunWatch, AsksForFramesOnlyWhileABatchRunsAndTakesAClosedBatchForAStoppedOne) {
    test::EditorFixture f;
    finish_export_run(*f.app, f.next_frame(3.0));
    EXPECT_FALSE(f.ctx.repaint_at);

    Channel<ExportOutcome> channel = make_channel<ExportOutcome>();
    f.app->export_run = ExportRun{.results = std::move(channel.rx),
                                  .outputs = paths_of({{Shape::Wide, "/v/a.mp4"}}),
                                  .project = {},
                                  .progress = std::make_shared<ExportProgress>(),
                                  .quality = 1080,
                                  .kind = OutputKind::Mp4};
    finish_export_run(*f.app, f.next_frame(4.0));
    // The next look is due 0.2 s after this frame's input time of 4.0, so a quiet editor still
    // notices the end of the batch.
    EXPECT_EQ(f.ctx.repaint_at, 4.2);
    EXPECT_TRUE(f.app->export_run);
    EXPECT_FALSE(f.app->status);

    // A batch thread that ended without an outcome must not leave the strip running for ever.
    { const Sender<ExportOutcome> dropped = std::move(channel.tx); }
    // Failures also go to standard error. Here the text is caught and dropped, as the status
    // already shows it.
    testing::internal::CaptureStderr();
    finish_export_run(*f.app, f.next_frame(5.0));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(f.app->export_run);
    EXPECT_EQ(f.app->status, export_stopped_message);
}

// The target's extension picks the kind: `.gif` makes a GIF and the others in the table an MP4,
// while the file name stays as it was given. One shape keeps the target's name and is reported by
// its full path. Several get the shape in brackets and are listed by name with the folder once at
// the end.
TEST(EditorExport, SavesEachShapeToItsPathAndSaysWhere) {
    const struct {
        const char* name;
        Shape project;
        std::vector<Shape> ticked;
        const char* target;
        std::vector<std::pair<Shape, const char*>> outputs;
        OutputKind kind;
        const char* message;  // "{}" is the folder
    } cases[] = {
        {"nothing ticked in a tall project",
         Shape::Tall,
         {},
         "a.gif",
         {{Shape::Tall, "a.gif"}},
         OutputKind::Gif,
         "Saved {}/a.gif"},
        {"square, then wide",
         Shape::Wide,
         {Shape::Square, Shape::Wide},
         "a.mp4",
         {{Shape::Wide, "a (wide).mp4"}, {Shape::Square, "a (square).mp4"}},
         OutputKind::Mp4,
         "Saved a (wide).mp4, a (square).mp4 in {}"},
        {"any other extension is an MP4",
         Shape::Wide,
         {},
         "clip.mov",
         {{Shape::Wide, "clip.mov"}},
         OutputKind::Mp4,
         "Saved {}/clip.mov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportWorld world;
        EditorApp& app = *world.f.app;
        app.project = one_second_project(c.project);
        app.committed = app.project;
        app.export_window.shapes = c.ticked;
        app.export_window.quality =
            360;  // the smallest, as the outputs are only checked for their kind
        // Set to false so that finding them true at the end can only come from a new search. That
        // part needs both tools on the machine running the test.
        app.ffmpeg_found = false;
        app.ffplay_found = false;
        // An edit not yet recorded becomes its own undo step before the copy is taken.
        app.project.title = "Leaves";
        const std::string folder = world.dir().string();

        // Starting the run settles everything it needs, namely the outputs, quality, kind and its
        // own copy of the project. The checks right after it therefore hold before any frame has
        // passed.
        start_export_run(app, world.f.next_frame(1.0), world.dir() / c.target);
        ASSERT_TRUE(app.export_run);
        EXPECT_EQ(app.undo_stack.size(), 1u);
        EXPECT_EQ(app.export_run->project.title, "Leaves");
        EXPECT_EQ(app.export_run->quality, 360u);
        EXPECT_EQ(app.export_run->kind, c.kind);
        std::vector<ShapeOutput> outputs;
        for (const auto& [shape, name] : c.outputs)
            outputs.push_back({shape, world.dir() / name});
        EXPECT_EQ(app.export_run->outputs, outputs);
        // Later edits don't reach the run.
        app.project.elements.clear();

        world.frames_until_done();
        // The message comes from the table and isn't a compile-time constant, so fmt needs it
        // marked as a runtime format.
        EXPECT_EQ(app.status, fmt::format(fmt::runtime(c.message), folder));
        for (const ShapeOutput& output : outputs) {
            ASSERT_TRUE(fs::is_regular_file(output.path)) << output.path;
            // The content is checked as well as the name, which matters for `clip.mov`: its
            // extension doesn't say that it holds an MP4.
            EXPECT_EQ(is_mp4(output.path), c.kind == OutputKind::Mp4) << output.path;
        }
        // The tools are looked for again.
        EXPECT_TRUE(app.ffmpeg_found);
        EXPECT_TRUE(app.ffplay_found);
    }
}

// A refused target may change only the status. The first run keeps its outputs and isn't
// cancelled, and the second file must not exist even after the first has ended.
TEST(EditorExport, ASecondTargetIsRefusedAndTheFirstRunsOn) {
    ExportWorld world;
    EditorApp& app = *world.f.app;
    start_export_run(app, world.f.next_frame(1.0), world.dir() / "first.gif");
    ASSERT_TRUE(app.export_run);
    start_export_run(app, world.f.next_frame(1.1), world.dir() / "second.gif");
    EXPECT_EQ(app.status, "A video is already being saved.");
    ASSERT_TRUE(app.export_run);
    EXPECT_EQ(app.export_run->outputs, paths_of({{Shape::Wide, world.dir() / "first.gif"}}));
    EXPECT_FALSE(app.export_run->progress->cancel);

    world.frames_until_done();
    EXPECT_EQ(app.status, "Saved " + (world.dir() / "first.gif").string());
    EXPECT_TRUE(fs::exists(world.dir() / "first.gif"));
    EXPECT_FALSE(fs::exists(world.dir() / "second.gif"));
}

// Cancelling stops the batch at the output being drawn. The wide GIF, saved before, stays, and the
// tall one must not be left behind half made.
TEST(EditorExport, AStopKeepsTheOutputsAlreadyMade) {
    ExportWorld world;
    EditorApp& app = *world.f.app;
    // Two seconds a shape, so the second is still drawing when the stop comes.
    app.project.elements.back().pause_secs = 1.3f;
    app.export_window.shapes = {Shape::Wide, Shape::Tall};
    start_export_run(app, world.f.next_frame(1.0), world.dir() / "a.gif");
    ASSERT_TRUE(app.export_run);
    const std::shared_ptr<ExportProgress> progress = app.export_run->progress;
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    // `output` leaves 0 when the worker turns to the second shape, and by then the first file is
    // complete. Cancelling earlier would stop the first shape too and leave nothing to keep.
    while (progress->output == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(1ms);
    progress->cancel = true;

    world.frames_until_done();
    EXPECT_EQ(app.status, "Export cancelled");
    EXPECT_TRUE(fs::is_regular_file(world.dir() / "a (wide).gif"));
    EXPECT_FALSE(fs::exists(world.dir() / "a (tall).gif"));
}

// Each case first calls the exporter directly to get its own words for the failure, then runs the
// same export through the editor and compares. The wording thus isn't repeated here, except for
// the empty board, whose text is fixed.
TEST(EditorExport, TheExportersFailureIsShownUnchangedAndWrittenToStandardError) {
    ExportWorld world;
    const struct {
        const char* name;
        bool empty;
        fs::path target;
    } cases[] = {
        {"an empty board", true, world.dir() / "a.gif"},
        {"a missing folder", false, world.dir() / "missing" / "a.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorApp& app = *world.f.app;
        app.project = one_second_project(Shape::Wide);
        if (c.empty) app.project.elements.clear();
        // A progress of its own keeps this direct call apart from the run started below.
        ExportProgress alone;
        const ExportOutcome expected = render_video(app.project, c.target, 360, Shape::Wide, alone);
        ASSERT_EQ(expected.end, ExportEnd::Failed);
        if (c.empty) {
            EXPECT_EQ(expected.text, empty_board_message);
        }

        start_export_run(app, world.f.next_frame(1.0), c.target);
        // The text is written when a frame takes the outcome in, not when the exporter fails, so a
        // capture begun after the start still gets it.
        testing::internal::CaptureStderr();
        world.frames_until_done();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app.status, expected.text);
        EXPECT_NE(said.find(expected.text + "\n"), std::string::npos) << said;
    }
}

// Programs given a name such as `-clip.gif` would read it as an option. Putting `./` in front
// names the same file without the leading dash, and the status shows the path in that form.
TEST(EditorExport, ATargetThatWouldReadAsAnOptionIsMadeRelativeToTheCurrentFolder) {
    ExportWorld world;
    EditorApp& app = *world.f.app;
    const fs::path old_dir = fs::current_path();
    // The target is relative, so the test moves into the temporary folder to have the file land
    // there.
    fs::current_path(world.dir());
    start_export_run(app, world.f.next_frame(1.0), "-clip.gif");
    ASSERT_TRUE(app.export_run);
    EXPECT_EQ(app.export_run->outputs, paths_of({{Shape::Wide, "./-clip.gif"}}));
    world.frames_until_done();
    // The old folder comes back only after the run has ended, because the export resolves its
    // relative path against the current folder of the whole process. It also has to be back before
    // the temporary folder is removed.
    fs::current_path(old_dir);
    EXPECT_EQ(app.status, "Saved ./-clip.gif");
    EXPECT_TRUE(fs::is_regular_file(world.dir() / "-clip.gif"));
}

}  // namespace
}  // namespace tav
