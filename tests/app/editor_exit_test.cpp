// The editor's exit: an export batch stopped at each stage and handed to background renders (a
// fake program that logs its arguments stands in for them), and the own autosave file, with the
// data folder in a temporary folder.
#include "app/editor_exit.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/export_run.h"
#include "export/output_names.h"
#include "jobs/render_jobs.h"
#include "model/autosave_files.h"
#include "model/project_file.h"
#include "model/shape_word.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// Background renders become runs of a script that writes its arguments, one a line, to a file of
// its own in `runs`; the real program is put back at the end.
class LoggedRenderProgram {
  public:
    // The script first writes to a dot-named file and then renames it to its plain name, both in
    // `runs`. A rename within one folder is atomic, so logged() sees either no log or a complete
    // one. `$$` is the shell's process id, which keeps the files of renders running side by side
    // apart.
    explicit LoggedRenderProgram(const fs::path& dir) : runs_(dir / "runs") {
        fs::create_directories(runs_);
        const fs::path program = dir / "render";
        test::write_file(program, fmt::format("#!/bin/sh\nprintf '%s\\n' \"$@\" > '{0}/'.$$\n"
                                              "mv '{0}/'.$$ '{0}/'$$\n",
                                              runs_.string()));
        // The script is started as a program, so it needs its execute bits.
        fs::permissions(program, fs::perms(0755));
        set_background_render_program(program.string());
    }
    ~LoggedRenderProgram() { set_background_render_program(std::nullopt); }
    // A copy's destructor would put the real program back while the first object still counts on
    // the script.
    LoggedRenderProgram(const LoggedRenderProgram&) = delete;
    LoggedRenderProgram& operator=(const LoggedRenderProgram&) = delete;

    // The arguments of the runs, ordered by their output path, once `count` have logged them (up
    // to 20 s), and after a moment for any more.
    std::vector<Args> runs(std::size_t count) const {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (logged().size() < count && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(10ms);
        // With a `count` of 0 the loop above ends at once, so this pause is the only time an
        // unwanted run gets to show itself. With a higher count it catches one run too many.
        std::this_thread::sleep_for(300ms);
        std::vector<Args> runs;
        for (const fs::path& log : logged())
            runs.push_back(test::lines_of(test::read_file(log)));
        // A run's arguments begin with the project file, `--export` and the output path, so index
        // 2 is the output. at() throws if a run logged fewer than three.
        std::ranges::sort(runs, {}, [](const Args& args) { return args.at(2); });
        return runs;
    }

  private:
    std::vector<fs::path> logged() const {
        std::vector<fs::path> logs;
        for (const auto& entry : fs::directory_iterator(runs_)) {
            // A leading dot marks a log that is still being written.
            if (!entry.path().filename().string().starts_with(".")) logs.push_back(entry.path());
        }
        return logs;
    }

    fs::path runs_;
};

// The members depend on their order. `temp` comes first because the others take its path, and the
// two variables are set before the editor in `f` is made. They are destroyed in reverse, so the
// editor goes first and the folder last.
struct ExitWorld {
    fs::path jobs() const { return temp.path() / "data" / "Tavrolin" / "jobs"; }
    // on_exit() runs inside the test process, so the process id in the name is the test's own.
    fs::path hand_off() const { return jobs() / fmt::format("handoff-{}.tavrodoc", getpid()); }

    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv cache{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    LoggedRenderProgram program{temp.path()};
    test::EditorFixture f;
};

// The batch's exporter, held at output `held` until the exit's cancel comes: with its frames
// still drawing, or, `encoding`, with them all drawn and the file being completed, which then
// takes a moment more and is saved.
class HeldRender {
  public:
    // `held` counts outputs from 0, as `progress.output` does.
    HeldRender(uint32_t held, bool encoding) : held_(held), encoding_(encoding) {}

    // The returned function keeps a pointer to this object, so the object must outlive the batch
    // thread that calls it.
    RenderOutput render() {
        return [this](const Project&, const fs::path& path, uint32_t, Shape,
                      ExportProgress& progress) -> ExportOutcome {
            // Outputs ahead of the held one count as saved at once. No video is written, as the
            // tests look only at what is handed over.
            if (progress.output < held_) {
                progress.finished = true;
                return export_saved(path);
            }
            // An output begun after the cancel ends here without waiting, for instance the third
            // one if the batch goes on to it after the held second was saved.
            if (progress.cancel) {
                progress.finished = true;
                return export_cancelled();
            }
            // `finished` is set before `reached_`, so once reached() has returned true the held
            // output already stands as past its frames.
            if (encoding_) progress.finished = true;
            reached_ = true;
            while (!progress.cancel)
                std::this_thread::sleep_for(1ms);
            if (!encoding_) {
                progress.finished = true;
                return export_cancelled();
            }
            // The delay is what makes the wait testable: if on_exit() returned right after
            // cancelling, `held_saved_` would still be false when the test reads it.
            std::this_thread::sleep_for(300ms);
            held_saved_ = true;
            return export_saved(path);
        };
    }

    // Whether the held output came, within 20 s.
    bool reached() const {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!reached_ && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(1ms);
        return reached_;
    }

    bool held_saved() const { return held_saved_; }

  private:
    uint32_t held_;
    bool encoding_;
    // The batch thread writes these two flags while the test thread reads them, hence the atomics.
    std::atomic<bool> reached_ = false;
    std::atomic<bool> held_saved_ = false;
};

// Each call must give an equal project: the worker, the ExportRun and the expected hand-off text
// are all made by separate calls, and the text is compared whole.
Project handed_project() {
    Project project = new_project();
    project.title = "Handed over";
    for (const char* name : {"Rocket", "Sun", "Key"})
        project.elements.push_back(new_element(project, Drawing{name}, {0.0f, 0.0f}));
    return project;
}

// Starts a three-shape batch on its own thread, held as `render` says, and gives it to the editor
// once it got there. The thread is the caller's to join.
std::thread start_held_batch(EditorApp& app, const fs::path& dir, HeldRender& held) {
    // The worker and the ExportRun share this one object. That is how a cancel set by the exit
    // reaches the render, and how the exit can tell which output the batch is at.
    auto progress = std::make_shared<ExportProgress>();
    Channel<ExportOutcome> channel = make_channel<ExportOutcome>();
    const std::vector<ShapeOutput> outputs =
        shape_output_paths(dir / "talk.mp4", {Shape::Wide, Shape::Tall, Shape::Square});
    // The sender moves into the worker and the receiver into the ExportRun below, so the channel
    // closes when the worker is done with it. No waker is given, as the test runs no frames.
    std::thread batch(export_worker, progress, outputs, handed_project(), 720u,
                      std::move(channel.tx), nullptr, held.render());
    EXPECT_TRUE(held.reached());
    app.export_run = ExportRun{.results = std::move(channel.rx),
                               .outputs = outputs,
                               .project = handed_project(),
                               .progress = progress,
                               .quality = 720,
                               .kind = OutputKind::Mp4};
    return batch;
}

// An output counts as made once it is saved, and one that is being encoded is allowed to complete.
// Held at index 0 while drawing, nothing is made and all three go over. Held at index 1 while
// encoding, 0 and 1 are made and only 2 goes over. Held at index 2 while encoding, nothing is
// left, so there is neither a hand-off file nor a job.
TEST(EditorExit, HandsTheOutputsNotYetMadeToBackgroundRendersOfTheSameProject) {
    const struct {
        const char* name;
        uint32_t held;
        bool encoding;
        std::vector<std::size_t> handed;  // outputs, by index
    } cases[] = {
        {"during output 1 of 3", 0, false, {0, 1, 2}},
        {"output 2 of 3 encoding", 1, true, {2}},
        {"the last output encoding", 2, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExitWorld world;
        EditorApp& app = *world.f.app;
        HeldRender held(c.held, c.encoding);
        std::thread batch = start_held_batch(app, world.temp.path(), held);
        // Both are copied out now because on_exit() empties `app.export_run`.
        const std::shared_ptr<ExportProgress> progress = app.export_run->progress;
        const std::vector<ShapeOutput> outputs = app.export_run->outputs;

        on_exit(app);
        EXPECT_FALSE(app.export_run);
        EXPECT_TRUE(progress->cancel);
        // An output being encoded was waited for.
        EXPECT_EQ(held.held_saved(), c.encoding);
        // The join comes after the check of held_saved(), which would hold after a join even if
        // the exit had not waited. It comes before the ASSERTs, since leaving the loop body with a
        // joinable thread would end the process.
        batch.join();

        ASSERT_EQ(fs::exists(world.hand_off()), !c.handed.empty());
        if (!c.handed.empty()) {
            EXPECT_EQ(test::read_file(world.hand_off()), project_to_json(handed_project()));
        }
        std::vector<JobInfo> jobs = list_render_jobs();
        // Jobs, runs and expected outputs are all sorted by output path, so index i means the same
        // output in each. With all three handed over the order is square, tall, wide, not the
        // batch's own.
        std::ranges::sort(jobs, {}, &JobInfo::out);
        std::vector<Args> runs = world.program.runs(c.handed.size());
        ASSERT_EQ(jobs.size(), c.handed.size());
        ASSERT_EQ(runs.size(), c.handed.size());
        std::vector<ShapeOutput> handed;
        for (const std::size_t i : c.handed)
            handed.push_back(outputs[i]);
        std::ranges::sort(handed, {}, &ShapeOutput::path);
        for (std::size_t i = 0; i < handed.size(); ++i) {
            const std::string shape(shape_word(handed[i].shape));
            EXPECT_EQ(jobs[i].out, handed[i].path.string());
            EXPECT_EQ(jobs[i].shape, shape);
            EXPECT_EQ(jobs[i].quality, 720u);
            EXPECT_EQ(jobs[i].project, world.hand_off().string());
            // The whole command line is compared, so a changed, missing or reordered argument
            // shows. The job's id ties the run to its entry in the list.
            EXPECT_EQ(runs[i], (Args{world.hand_off().string(), "--export", jobs[i].out,
                                     "--quality", "720", "--shape", shape, "--job", jobs[i].id}));
        }
    }
}

TEST(EditorExit, NoJobStartsWhenTheHandOffCantBeWritten) {
    ExitWorld world;
    fs::create_directories(world.jobs().parent_path());
    // A plain file stands where the jobs folder belongs, so no hand-off file can be created
    // beneath it.
    test::write_file(world.jobs(), "not a folder");
    EditorApp& app = *world.f.app;
    HeldRender held(0, false);
    std::thread batch = start_held_batch(app, world.temp.path(), held);
    on_exit(app);
    batch.join();
    EXPECT_EQ(world.program.runs(0), std::vector<Args>{});
    EXPECT_EQ(test::read_file(world.jobs()), "not a folder");
}

// The progress says output 1 has all its frames drawn, the state in which the exit waits for the
// file to be completed. No thread is left to complete it, so the closed channel has to end the
// wait.
TEST(EditorExit, ABatchWhoseThreadIsGoneIsNotWaitedFor) {
    ExitWorld world;
    EditorApp& app = *world.f.app;
    Channel<ExportOutcome> channel = make_channel<ExportOutcome>();
    auto progress = std::make_shared<ExportProgress>();
    progress->outputs = 3;
    progress->output = 1;
    progress->finished = true;
    app.export_run =
        ExportRun{.results = std::move(channel.rx),
                  .outputs = shape_output_paths(world.temp.path() / "talk.gif",
                                                {Shape::Wide, Shape::Tall, Shape::Square}),
                  .project = handed_project(),
                  .progress = progress,
                  .quality = 1080,
                  .kind = OutputKind::Gif};
    { const Sender<ExportOutcome> gone = std::move(channel.tx); }
    const auto start = std::chrono::steady_clock::now();
    on_exit(app);
    // The limit is generous for a slow machine; it only has to tell a prompt return from a long
    // wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    const std::vector<JobInfo> jobs = list_render_jobs();
    // Output 0 is behind the batch and output 1 was marked finished, so just index 2, the square
    // one, is handed over, with the run's own quality.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].out, (world.temp.path() / "talk (square).gif").string());
    EXPECT_EQ(jobs[0].quality, 1080u);
    EXPECT_EQ(world.program.runs(1).size(), 1u);
}

TEST(EditorExit, WithoutAnExportNothingIsHandedOffAndOnlyTheOwnLiveAutosaveGoes) {
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "autosave on" : "autosave off");
        ExitWorld world;
        EditorApp& app = *world.f.app;
        const fs::path folder = ensure_autosave_folder();
        // An earlier editor with this process id crashed and left its work under the plain name.
        const fs::path crashed = folder / fmt::format("{}.tavrodoc", getpid());
        test::write_file(crashed, "{}");
        // The plain name is taken by the crashed editor's file, so the claim has to settle on
        // another one. Without that difference the checks below couldn't tell the two files apart.
        std::expected<AutosaveClaim, std::string> claim = claim_autosave_file(folder, getpid());
        ASSERT_TRUE(claim.has_value()) << claim.error();
        const fs::path own = claim->path;
        ASSERT_NE(own, crashed);
        // This flag alone decides the fate of the own file: with autosave on it is removed at
        // exit, with it off it stays. The crashed editor's file stays either way.
        app.autosave_live = live;
        app.autosave_claim = std::move(*claim);

        on_exit(app);
        EXPECT_EQ(fs::exists(own), !live);
        EXPECT_TRUE(fs::exists(crashed));
        EXPECT_FALSE(fs::exists(world.hand_off()));
        EXPECT_TRUE(list_render_jobs().empty());
        EXPECT_TRUE(world.program.runs(0).empty());
    }
}

}  // namespace
}  // namespace tav
