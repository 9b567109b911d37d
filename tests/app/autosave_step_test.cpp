/*
 * Runs autosave_step frame by frame at chosen times on an editor with unsaved work, then reads
 * back what it left in a temporary data folder. The autosave file is named after the process id,
 * so two processes sharing the folder keep separate files. find_recoverable_autosaves tells which
 * of them would be offered to the user; the last test forks a second editor to compare a running
 * owner with a killed one.
 */
#include "app/autosave_step.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/file_actions.h"
#include "jobs/render_jobs.h"
#include "model/autosave_files.h"
#include "model/autosave_record.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// An editor with unsaved work whose data folder lies in a folder of its own.
struct Autosaving {
    Autosaving() {
        f.app->project.title = "Unsaved work";
        // With committed equal to project, it is the unsaved flag alone that says there is work to
        // write.
        f.app->committed = f.app->project;
        f.app->unsaved = true;
    }

    void frame_at(double time) { autosave_step(*f.app, f.next_frame(time)); }

    fs::path own_file() const { return folder / (std::to_string(getpid()) + ".tavrodoc"); }
    Autosave record() const { return autosave_from_json(test::read_file(own_file())).value(); }

    test::TempDir temp;
    // The order of these members matters: the variable and the folder need temp's path, and the
    // editor is built and destroyed while XDG_DATA_HOME points into temp.
    test::ScopedEnv data_home{"XDG_DATA_HOME", temp.path().string()};
    fs::path folder = temp.path() / "Tavrolin" / "autosave";
    test::EditorFixture f;
};

TEST(AutosaveStep, WritesUnsavedWorkOnceMoreThanAMinutePassed) {
    Autosaving a;
    // Exactly 60 seconds is still too soon; 60.25 below is the first time past the limit.
    for (const double time : {10.0, 59.9, 60.0}) {
        a.frame_at(time);
        EXPECT_FALSE(fs::exists(a.own_file())) << time;
        // Each frame asks for a later one, so an idle editor still reaches its next autosave.
        EXPECT_EQ(a.f.ctx.repaint_at, time + autosave_repaint_secs);
    }
    // Read on the clock the record is stamped with: time() may still show the second before.
    const uint64_t before = unix_now_secs().value();
    a.frame_at(60.25);
    const std::string text = test::read_file(a.own_file());
    EXPECT_TRUE(text.starts_with(R"({"original":null,"saved_at":)")) << text.substr(0, 40);
    const Autosave written = a.record();
    EXPECT_GE(written.saved_at, before);
    EXPECT_LE(written.saved_at, unix_now_secs().value());
    EXPECT_EQ(written.version, program_version);
    EXPECT_EQ(written.project, a.f.app->project);
    EXPECT_EQ(a.f.app->last_autosave, 60.25);
    EXPECT_EQ(test::names_in(a.folder), std::set<std::string>{a.own_file().filename().string()});
    EXPECT_TRUE(a.f.app->unsaved);

    // The next write waits for the next minute.
    a.f.app->project.title = "Later";
    // 120.25 is exactly 60 seconds after the last write, so nothing happens yet.
    a.frame_at(120.25);
    EXPECT_EQ(a.record().project.title, "Unsaved work");
    a.frame_at(120.5);
    EXPECT_EQ(a.record().project.title, "Later");
}

TEST(AutosaveStep, WritesNothingWithoutUnsavedWorkOrWhenOff) {
    Autosaving a;
    a.f.app->unsaved = false;
    a.frame_at(100.0);
    EXPECT_FALSE(fs::exists(a.folder));
    EXPECT_EQ(a.f.ctx.repaint_at, 130.0);

    a.f.app->unsaved = true;
    a.f.app->autosave_live = false;
    a.frame_at(200.0);
    EXPECT_FALSE(fs::exists(a.folder));
    EXPECT_FALSE(a.f.ctx.repaint_at);
}

TEST(AutosaveStep, NamesTheProjectFileWhenItCan) {
    struct Case {
        const char* path;
        std::optional<std::string> original;
    };
    // In the third path the byte 0xE9 is followed by a dot, which is not valid UTF-8 and so cannot
    // stand in JSON. The work is still written, with a null original.
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"/films/intro.tavrodoc", "/films/intro.tavrodoc"},
        {"/films/caf\xe9.tavrodoc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "none");
        Autosaving a;
        if (c.path) a.f.app->path = c.path;
        a.frame_at(61.0);
        EXPECT_EQ(a.record().original, c.original);
        EXPECT_EQ(a.record().project.title, "Unsaved work");
    }
}

// A save makes the autosave stale: it goes, and the next one, made under a new claim, names the
// saved file.
TEST(AutosaveStep, ASaveRemovesTheAutosaveAndTheNextNamesTheFile) {
    Autosaving a;
    a.frame_at(61.0);
    ASSERT_TRUE(fs::exists(a.own_file()));
    const fs::path story = a.temp.path() / "story.tavrodoc";
    ASSERT_TRUE(write_project_file(*a.f.app, a.f.ctx, story));
    EXPECT_FALSE(fs::exists(a.own_file()));
    EXPECT_FALSE(a.f.app->autosave_claim);
    // As if this editor had crashed now: nothing to offer.
    EXPECT_TRUE(find_recoverable_autosaves(a.folder, a.folder / "next.tavrodoc").empty());

    a.frame_at(200.0);
    EXPECT_FALSE(fs::exists(a.own_file()));
    a.f.app->project.title = "Edited after saving";
    a.f.app->unsaved = true;
    // More than a minute after both earlier frames, so the write is due whichever of them the wait
    // counts from.
    a.frame_at(260.5);
    EXPECT_EQ(a.record().original, story.string());
    EXPECT_EQ(a.record().project.title, "Edited after saving");
}

TEST(AutosaveStep, TwoEditorsNeverOfferEachOthersWork) {
    Autosaving a;
    // Another editor process autosaves, then waits.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child gets a copy of the fixture with the same data folder; its own process id gives it
    // another file name.
    const pid_t other = fork();
    if (other == 0) {
        close(ready[0]);
        a.f.app->project.title = "Theirs";
        a.frame_at(61.0);
        (void)!write(ready[1], "x", 1);
        // The child has to stay alive to hold its autosave, and must not return into the test
        // runner.
        for (;;)
            pause();
    }
    // With this end closed, read returns 0 instead of blocking forever if the child dies before
    // writing its byte.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    a.frame_at(61.0);
    const fs::path theirs = a.folder / (std::to_string(other) + ".tavrodoc");
    ASSERT_TRUE(fs::exists(theirs));
    ASSERT_TRUE(fs::exists(a.own_file()));
    // Old enough to be offered, were they not held.
    test::set_changed_ago(theirs, std::chrono::hours(1));
    test::set_changed_ago(a.own_file(), std::chrono::hours(1));
    EXPECT_TRUE(find_recoverable_autosaves(a.folder, a.own_file()).empty());
    EXPECT_TRUE(find_recoverable_autosaves(a.folder, theirs).empty());

    // Once the other editor crashed, its work is offered, ours still isn't.
    kill(other, SIGKILL);
    // kill returns before the process is gone; waiting for its end makes sure that it no longer
    // holds anything.
    ASSERT_EQ(waitpid(other, nullptr, 0), other);
    const auto offered = find_recoverable_autosaves(a.folder, a.own_file());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].path, theirs);
    EXPECT_EQ(offered[0].record.project.title, "Theirs");
}

}  // namespace
}  // namespace tav
