// The command-line export run in this process on tiny projects: drawn items, no hand, the
// built-in fonts and the smallest frames, with the data folder in a temporary folder.
#include "cli/cli_export.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "export/output_names.h"
#include "model/project.h"
#include "model/project_file.h"
#include "tests/jobs/jobs_world.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::job_record;
using test::JobsWorld;

// A project of one drawing drawn in `draw_secs`, without the closing zoom and with a short hold.
Project one_drawing(float draw_secs) {
    Project project = new_project();
    project.hand_look = HandLook::Classic;
    project.hand = Pen::None;
    project.camera_drift = false;
    project.punch_in = false;
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.2f;
    project.elements.push_back(new_element(project, Drawing{"Sun"}, {960.0f, 540.0f}));
    // Taken only after push_back, which may move the elements and would leave an earlier reference
    // dangling.
    Element& sun = project.elements.back();
    sun.move_secs = 0.1f;
    sun.draw_secs = draw_secs;
    sun.pause_secs = 0.1f;
    return project;
}

// Hands the path back so that a test can write the project and name it in one expression.
fs::path write_project(const fs::path& path, const Project& project) {
    test::write_file(path, *project_to_json_pretty(project));
    return path;
}

// What one run wrote to the terminal, and its exit code.
struct RunResult {
    // None of the codes expected here (0, 1 and 2), so a result that was never filled in can't
    // pass for a real one.
    int code = -1;
    std::string out;
    std::string err;
};

RunResult run_export(const std::optional<std::string>& project, const std::string& out,
                     const std::optional<std::string>& shapes,
                     const std::optional<std::string>& job) {
    // Both streams are caught from before the call until after it returns. Each capture has to be
    // collected before the next one starts, so runs can't overlap or nest.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunResult result;
    result.code = run_cli_export(project, out, 90, shapes, job);
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

TEST(CliExport, RefusesWhatIsNoProjectWithCodeTwoAndFailsItsJob) {
    JobsWorld world;
    const fs::path truncated = world.root() / "cut.tavrodoc";
    const std::string whole = *project_to_json_pretty(one_drawing(0.2f));
    // Half of the JSON text leaves its outer object unclosed, so the file exists and can be read
    // but doesn't parse.
    test::write_file(truncated, whole.substr(0, whole.size() / 2));
    const fs::path good = write_project(world.root() / "good.tavrodoc", one_drawing(0.2f));
    const std::string missing = (world.root() / "missing.tavrodoc").string();
    // The first four cases spoil the project: none given, no such file, cut short, and a folder.
    // The last has a good project with an unknown shape, and takes its message from
    // parse_shape_list itself, so the two can't drift apart.
    const struct {
        std::optional<std::string> project;
        std::optional<std::string> shapes;
        std::string message;
    } cases[] = {
        {std::nullopt, std::nullopt,
         "Give the project to export, e.g. tavrolin talk.tavrodoc --export talk.mp4"},
        {missing, std::nullopt, missing + " isn't a Tavrolin project."},
        {truncated.string(), std::nullopt, truncated.string() + " isn't a Tavrolin project."},
        {world.root().string(), std::nullopt, world.root().string() + " isn't a Tavrolin project."},
        {good.string(), "wide blob", parse_shape_list("wide blob").error()},
    };
    const fs::path out = world.root() / "out.mp4";
    for (const auto& c : cases) {
        // Saved afresh for each case, because the run before it left this same record as failed.
        ASSERT_TRUE(save_render_job(job_record("42", "running", 1, 1)).has_value());
        const RunResult run = run_export(c.project, out.string(), c.shapes, "42");
        EXPECT_EQ(run.code, 2) << c.message;
        // The terminal gets the message with a newline, while the record below holds the same
        // sentence without one.
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(run.out, "");
        const std::optional<JobInfo> job = load_render_job("42");
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(job->state, "failed");
        EXPECT_EQ(job->message, c.message);
        EXPECT_TRUE(job->finished.has_value());
    }
    EXPECT_FALSE(fs::exists(out));
}

// Every shape's output is checked before the first is drawn: a later one that cannot be written
// fails the run at once with its path named, and no earlier one is made.
TEST(CliExport, EveryOutputThatCannotBeWrittenFailsBeforeTheFirstIsDrawn) {
    JobsWorld world;
    const fs::path project = write_project(world.root() / "sun.tavrodoc", one_drawing(0.4f));
    // A plain file stands where the square shape's frame folder has to go. With "all", the wide
    // shape comes earlier and could have been written, so this shows that the check reaches past
    // the first shape.
    test::write_file(world.root() / "frames (square)", "a file");
    const fs::path tall_frames = world.root() / "shots (tall)";
    fs::create_directories(tall_frames);
    // The node takes the name of the second frame, not the first. A check that tried only
    // frame_00001.png would pass and the run would fail halfway through drawing.
    test::make_device_node(tall_frames / "frame_00002.png");
    // Kept to compare after the runs: the node must still be the same one, neither replaced nor
    // removed by the check.
    const test::NodeIdentity device = test::node_identity(tall_frames / "frame_00002.png");
    const struct {
        fs::path out;
        std::optional<std::string> shapes;
        std::string message;
    } cases[] = {
        {world.root() / "missing" / "sun.mp4", std::nullopt,
         "Couldn't create the file " + (world.root() / "missing" / "sun.mp4").string() +
             ": No such file or directory."},
        {world.root() / "missing" / "sun.gif", "all",
         "Couldn't create the file " + (world.root() / "missing" / "sun (wide).gif").string() +
             ": No such file or directory."},
        {world.root() / "frames", "all",
         "Couldn't create the folder " + (world.root() / "frames (square)").string() +
             ": Not a directory."},
        {world.root() / "shots", "all",
         "Couldn't create the file " + (tall_frames / "frame_00002.png").string() +
             ": Not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        ASSERT_TRUE(save_render_job(job_record("43", "running", 1, 1)).has_value());
        const RunResult run = run_export(project.string(), c.out.string(), c.shapes, "43");
        // An output that can't be written gives 1, whereas a bad project or shape list gives 2.
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(run.out, "");
        const std::optional<JobInfo> job = load_render_job("43");
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(job->state, "failed");
        EXPECT_EQ(job->message, c.message);
        EXPECT_EQ(job->total, 0u) << "no heartbeat counted frames";
        EXPECT_EQ(job->frame, 0u);
    }
    // Missing parent folders are not created on the way to the error.
    EXPECT_FALSE(fs::exists(world.root() / "missing"));
    // Only the square folder was blocked, so a wide or tall one here would mean that checking the
    // outputs left something behind.
    EXPECT_FALSE(fs::exists(world.root() / "frames (wide)"));
    EXPECT_FALSE(fs::exists(world.root() / "frames (tall)"));
    EXPECT_FALSE(fs::exists(world.root() / "shots (wide)"));
    EXPECT_EQ(test::node_identity(tall_frames / "frame_00002.png"), device);
    // The folder was there beforehand and its first frame was free to write, yet nothing may be
    // added to it.
    EXPECT_FALSE(fs::exists(tall_frames / "frame_00001.png"));

    // In the terminal, too, the sentence is all that is written.
    const RunResult run = run_export(project.string(), (world.root() / "frames").string(),
                                     "wide,square", std::nullopt);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "Couldn't create the folder " + (world.root() / "frames (square)").string() +
                           ": Not a directory.\n");
    EXPECT_FALSE(fs::exists(world.root() / "frames (wide)"));
}

TEST(RenderProgressReporter, AStopEndsItWithoutWaitingOutTheInterval) {
    // A run ends when its reporter does: a reporter that slept out its 400 ms made every export
    // up to that much longer.
    JobsWorld world;
    // Declared before the thread, which holds a reference to it. Locals are destroyed in reverse
    // order, so the jthread is joined before the progress goes away, even if the test leaves
    // early.
    ExportProgress progress;
    std::jthread reporter(
        [&progress](std::stop_token stop) { report_render_progress("80", progress, stop); });
    // Gives the reporter time to get into its wait. A stop asked for before that would not show
    // whether the wait can be interrupted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto asked = std::chrono::steady_clock::now();
    reporter.request_stop();
    reporter.join();
    // A reporter that slept out its interval would still have about 350 of its 400 ms to go after
    // the 50 ms above, well over this limit. The rest of the margin is for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
}

TEST(CliExport, AJobEndsDoneWithEveryFrameCounted) {
    JobsWorld world;
    const fs::path project = write_project(world.root() / "sun.tavrodoc", one_drawing(0.4f));
    const fs::path out = world.root() / "sun.gif";
    const uint64_t now = *unix_now_secs();
    ASSERT_TRUE(save_render_job(job_record("77", "running", now, now)).has_value());
    const RunResult run = run_export(project.string(), out.string(), std::nullopt, "77");
    EXPECT_EQ(run.code, 0) << run.err;
    // No progress line: a job's progress goes to its record.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(out));
    const std::optional<JobInfo> job = load_render_job("77");
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->state, "done");
    // Needed beside the next check, which would also hold for a record that never counted a frame,
    // as 0 equals 0.
    EXPECT_GT(job->total, 0u);
    EXPECT_EQ(job->frame, job->total);
    // The time taken differs from run to run, so only the words around it are compared.
    EXPECT_TRUE(job->message.starts_with("Saved " + out.string() + " in ")) << job->message;
    EXPECT_TRUE(job->message.ends_with(" s")) << job->message;
    EXPECT_TRUE(job->finished.has_value());
    EXPECT_EQ(run.out, job->message + "\n");
    // The heartbeat wrote the render's own process id.
    EXPECT_EQ(job->pid, static_cast<uint32_t>(getpid()));
}

TEST(CliExport, ACancelMarkerEndsTheJobCancelled) {
    JobsWorld world;
    // Long enough that the render can't finish before the first look for the marker.
    const fs::path project = write_project(world.root() / "sun.tavrodoc", one_drawing(60.0f));
    const fs::path out = world.root() / "frames";
    const uint64_t now = *unix_now_secs();
    ASSERT_TRUE(save_render_job(job_record("78", "running", now, now)).has_value());
    // The marker is laid before the run starts, so no second thread is needed to cancel at the
    // right moment.
    ASSERT_TRUE(cancel_render_job("78").has_value());
    const RunResult run = run_export(project.string(), out.string(), std::nullopt, "78");
    // The same code as for an output that can't be written. What tells a cancelled job apart is
    // its message and the state in its record.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "Cancelled.\n");
    const std::optional<JobInfo> job = load_render_job("78");
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->state, "cancelled");
    EXPECT_EQ(job->message, "Cancelled.");
    // Ended before its last frame; on a busy machine the marker may be seen before the frames are
    // even counted.
    EXPECT_TRUE(job->total == 0 || job->frame < job->total) << job->frame << " of " << job->total;
    // The run clears the marker away itself once it has ended as cancelled.
    EXPECT_FALSE(fs::exists(world.jobs() / "78.cancel"));
}

// Job 79 is never saved first. The missing record neither stops the render nor gets created by it,
// and a job id alone is enough to keep the progress line off the terminal.
TEST(CliExport, AJobWithoutARecordRendersAndWritesNone) {
    JobsWorld world;
    const fs::path project = write_project(world.root() / "sun.tavrodoc", one_drawing(0.2f));
    const fs::path out = world.root() / "sun.gif";
    const RunResult run = run_export(project.string(), out.string(), std::nullopt, "79");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(world.jobs() / "79.json"));
}

TEST(CliExport, ATerminalRunSavesEveryShapeAndSaysWhere) {
    JobsWorld world;
    const fs::path project = write_project(world.root() / "sun.tavrodoc", one_drawing(0.2f));
    // The space after the comma is part of the test: the list is still read as two shapes. Each
    // shape's word goes before the extension, so sun.mp4 becomes "sun (wide).mp4" and "sun
    // (tall).mp4".
    const RunResult run = run_export(project.string(), (world.root() / "sun.mp4").string(),
                                     "wide, tall", std::nullopt);
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string wide = (world.root() / "sun (wide).mp4").string();
    const std::string tall = (world.root() / "sun (tall).mp4").string();
    // One line names both files in the order the shapes were asked for, with a single time for the
    // whole run.
    EXPECT_TRUE(run.out.starts_with("Saved " + wide + ", " + tall + " in ")) << run.out;
    EXPECT_TRUE(run.out.ends_with(" s\n")) << run.out;
    EXPECT_TRUE(fs::exists(wide));
    EXPECT_TRUE(fs::exists(tall));
    // The progress line, when drawn at all, is ended before anything else is written.
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    EXPECT_EQ(run.err.find("This video is"), std::string::npos);
}

}  // namespace
}  // namespace tav
