// The built program stopped half-way, as a terminal's Ctrl-C, the system's SIGTERM or kill -9
// stop it: what it leaves running and on disk.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/render_jobs.h"
#include "model/project.h"
#include "process/signal_stop.h"
#include "tests/cli/program_projects.h"
#include "tests/cli/program_run.h"
#include "tests/cli/stuck_tools.h"
#include "tests/jobs/jobs_world.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* earlier_output = "the earlier output";

// Stands in for the card engine's browser: notes its process id in browser.pid beside itself and
// runs on, holding its DevTools pipes without ever answering.
constexpr const char* stuck_browser =
    "#!/bin/sh\n"
    "echo $$ > \"$0.pid\"\n"
    "exec sleep 60\n";

// A folder with the project, the stuck ffmpeg and browser in its "tools" folder, and a data folder
// of its own (JobsWorld) that the program shares.
class StopWorld {
  public:
    explicit StopWorld(const Project& project) {
        test::write_project_in(root(), project);
        fs::create_directories(tools());
        test::write_file(tools() / "ffmpeg", test::stuck_ffmpeg);
        test::write_file(tools() / "browser", stuck_browser);
        for (const char* program : {"ffmpeg", "browser"})
            fs::permissions(tools() / program, fs::perms(0755));
    }

    const fs::path& root() const { return jobs_.root(); }
    fs::path tools() const { return root() / "tools"; }
    fs::path web() const { return root() / "data" / "Tavrolin" / "web"; }

    // The program started on the project with the stuck tools, or the browser given.
    ChildProcess start(std::vector<std::string> words,
                       const std::string& browser = std::string()) const {
        words.insert(words.begin(), "p.tavrodoc");
        auto started = test::start_tavrolin(
            words, root(),
            {{"PATH", tools().string() + ":" + getenv("PATH")},
             {"TAVROLIN_BROWSER", browser.empty() ? (tools() / "browser").string() : browser}});
        if (!started) throw std::runtime_error(started.error());
        return std::move(*started);
    }

    // What the card engine left in the data folder: profiles and run records.
    std::vector<std::string> browser_traces() const {
        std::vector<std::string> traces;
        std::error_code error;
        for (fs::directory_iterator entry(web(), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.starts_with("profile-")) traces.push_back(name);
        }
        for (fs::directory_iterator entry(web() / "run", error), end; !error && entry != end;
             entry.increment(error)) {
            traces.push_back("run/" + entry->path().filename().string());
        }
        return traces;
    }

  private:
    test::JobsWorld jobs_;
};

// A board of `secs` with one card on it.
Project card_project(float secs, bool animate, const std::string& css) {
    Project project = test::still_board_project(secs, Shape::Wide);
    project.elements.push_back(
        new_element(project,
                    Web{.card = Card{.template_key = "html",
                                     .fields = {{"html", "<p>Leaf</p>"}, {"css", css}},
                                     .animate = animate},
                        .w = 600.0f},
                    {1300.0f, 540.0f}));
    return project;
}

// Waits until the folder holds a file: a frame under its temporary name.
void wait_until_it_holds_a_file(const fs::path& folder) {
    for (const auto give_up = Clock::now() + 30s; Clock::now() < give_up;) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) return;
        }
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << folder << " never held a file";
}

// A signal ends the run as a cancel: a child at work ends with its whole group, no temporary
// stays, an output already there is untouched (a frame folder the run made is gone), a
// background render is recorded cancelled, and the exit code is the signal's. A run that noticed
// only after the grace would have ended there: these end well before.
TEST(StoppedRun, ASignalEndsTheRunItsChildrenAndItsTemporaries) {
    struct Case {
        const char* name;
        bool card;
        std::vector<std::string> words;  // after the project; the second names the output
        const char* busy;  // appears once the run is at the work the signal catches: a stuck
                           // tool's pid file, or the frame folder's first file
        int signal;
        std::optional<std::string> job;
    };
    const Case cases[] = {
        {"an MP4 while ffmpeg encodes",
         false,
         {"--export", "talk.mp4", "--quality", "360"},
         "tools/ffmpeg.pid",
         SIGINT,
         std::nullopt},
        {"a GIF while the card engine starts",
         true,
         {"--export", "talk.gif"},
         "tools/browser.pid",
         SIGTERM,
         std::nullopt},
        {"a background render while ffmpeg encodes",
         false,
         {"--export", "talk.mp4", "--quality", "360", "--job", "81"},
         "tools/ffmpeg.pid",
         SIGTERM,
         "81"},
        {"a still while the card engine starts",
         true,
         {"--still", "talk.png", "--preview-at", "30"},
         "tools/browser.pid",
         SIGINT,
         std::nullopt},
        {"a frame folder while frames are drawn",
         false,
         {"--export", "frames", "--quality", "360"},
         "frames",
         SIGINT,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StopWorld world(c.card ? card_project(60.0f, false, "")
                                     : test::still_board_project(60.0f, Shape::Wide));
        const fs::path output = world.root() / c.words[1];
        const bool frames = !output.has_extension();
        if (!frames) test::write_file(output, earlier_output);
        if (c.job) {
            const uint64_t now = *unix_now_secs();
            ASSERT_TRUE(save_render_job(test::job_record(*c.job, "running", now, now)).has_value());
        }

        ChildProcess program = world.start(c.words);
        const fs::path busy = world.root() / c.busy;
        if (frames) {
            wait_until_it_holds_a_file(busy);
        } else {
            test::wait_until_written(busy);
        }
        // As a terminal sends it: to the program's process group.
        ASSERT_EQ(kill(-program.pid(), c.signal), 0);
        const auto signalled = Clock::now();
        const test::ProgramRun run = test::finish_tavrolin(program);

        EXPECT_LT(Clock::now() - signalled, stop_grace);
        EXPECT_EQ(run.exit_code, 128 + c.signal);
        EXPECT_TRUE(run.err.ends_with("Cancelled.\n")) << run.err;
        if (busy.extension() == ".pid") test::expect_group_ended(test::pid_in(busy));
        EXPECT_EQ(test::hidden_files(world.root()), std::vector<std::string>());
        if (frames) {
            EXPECT_FALSE(fs::exists(output));
        } else {
            EXPECT_EQ(test::read_file(output), earlier_output);
        }
        EXPECT_EQ(world.browser_traces(), std::vector<std::string>());
        if (c.job) {
            const std::optional<JobInfo> job = load_render_job(*c.job);
            ASSERT_TRUE(job.has_value());
            EXPECT_EQ(job->state, "cancelled");
            EXPECT_EQ(job->message, "Cancelled.");
            EXPECT_TRUE(job->finished.has_value());
        }
    }
}

// Stopped while the real card engine renders an animated card, the run ends the browser, whose
// process group the terminal's signal does not reach, and leaves none of its traces.
TEST(StoppedRun, ASignalEndsTheCardEnginesBrowserMidRender) {
    // 30 s of animation: hundreds of frames to take, far more than the test waits.
    const StopWorld world(card_project(
        2.0f, true, "@keyframes fade { to { opacity: 0.5 } } p { animation: fade 30s }"));
    ChildProcess program = world.start({"--export", "talk.gif"}, "/usr/bin/chromium");
    pid_t browser = 0;
    for (const auto give_up = Clock::now() + 60s; browser == 0 && Clock::now() < give_up;) {
        std::error_code error;
        for (fs::directory_iterator entry(world.web() / "run", error), end; !error && entry != end;
             entry.increment(error)) {
            // Records are named by the browser's id; a record being written is hidden.
            const fs::path& path = entry->path();
            if (path.extension() == ".json" && !path.filename().string().starts_with(".")) {
                browser = std::stoi(path.stem().string());
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(browser, 0) << "the browser never started";
    ASSERT_EQ(kill(-program.pid(), SIGINT), 0);
    const test::ProgramRun run = test::finish_tavrolin(program);

    EXPECT_EQ(run.exit_code, 130);
    EXPECT_TRUE(run.err.ends_with("Cancelled.\n")) << run.err;
    test::expect_group_ended(browser);
    EXPECT_EQ(world.browser_traces(), std::vector<std::string>());
    EXPECT_EQ(test::hidden_files(world.root()), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(world.root() / "talk.gif"));
}

// kill -9 gives the program no say: its video's temporary stays beside the target. The next
// export into that folder removes it, and leaves the earlier video alone.
TEST(StoppedRun, AKilledExportsTemporaryGoesWithTheNextExportThere) {
    const StopWorld world(test::still_board_project(60.0f, Shape::Wide));
    test::write_file(world.root() / "talk.mp4", earlier_output);
    ChildProcess program = world.start({"--export", "talk.mp4", "--quality", "360"});
    const pid_t ffmpeg = test::pid_in(world.tools() / "ffmpeg.pid");
    ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
    EXPECT_EQ(test::finish_tavrolin(program).exit_code, -1);
    // Its own group keeps the stuck ffmpeg running; a real one would end at its input's end.
    ASSERT_EQ(kill(-ffmpeg, SIGKILL), 0);
    test::expect_group_ended(ffmpeg);

    const std::vector<std::string> left = test::hidden_files(world.root());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".talk.mp4.tmp-" + std::to_string(program.pid()) + "-"))
        << left[0];

    test::write_project_in(world.root(), test::still_board_project(0.6f, Shape::Wide));
    const test::ProgramRun next =
        test::run_tavrolin({"p.tavrodoc", "--export", "next.gif"}, world.root());
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(test::hidden_files(world.root()), std::vector<std::string>());
    EXPECT_EQ(test::read_file(world.root() / "talk.mp4"), earlier_output);
}

}  // namespace
}  // namespace tav
