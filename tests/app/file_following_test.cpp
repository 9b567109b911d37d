/*
 * Checks how the editor follows its open project file when something else writes it. Following
 * sets up an editor with a saved project, agent_saves changes the file behind the editor's back,
 * and check_after moves the clock and runs one look, with the status cleared first so that a
 * message seen afterwards came from that look. A look reads the file when its stamp differs from
 * the one the editor holds: a board without unsaved edits is reloaded with an undo step, while
 * unsaved edits bring a warning instead.
 */
#include "app/file_following.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/file_actions.h"
#include "model/project_file.h"
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr const char* reloaded = "Updated from the file (an agent may be working on it)";
constexpr const char* warned =
    "The file changed on disk; save to keep your version, or reopen to see theirs.";

// An editor with a saved project of `items` items, and the file's path.
struct Following {
    explicit Following(std::size_t items = 3) {
        for (std::size_t i = 0; i < items; ++i)
            f.app->project.elements.push_back(
                new_element(f.app->project, Drawing{"Rocket"}, {float(i), 0}));
        // Counts the new elements as committed, so they don't become an undo step; a later case
        // expects the history to be empty.
        f.app->committed = f.app->project;
        EXPECT_TRUE(write_project_file(*f.app, f.ctx, file));
        f.app->status.reset();
    }

    // The project as an agent changes and saves it: through a temporary file and a rename.
    Project agent_saves(const std::function<void(Project&)>& change) {
        Project theirs = project_from_json(test::read_file(file)).value();
        change(theirs);
        EXPECT_TRUE(write_file_atomic(file, project_to_json(theirs).value()).has_value());
        return theirs;
    }

    // A frame's check, `secs` of input time after the last one.
    void check_after(double secs = 1.0) {
        time += secs;
        f.app->status.reset();
        follow_project_file(*f.app, f.next_frame(time));
    }

    test::TempDir temp;
    fs::path file = temp.path() / "talk.tavrodoc";
    test::EditorFixture f;
    double time = 10.0;
};

TEST(FollowProjectFile, LooksAtMostEvery0_8SecondsAndNotWhilePlaying) {
    Following w;
    w.agent_saves([](Project& p) { p.title = "Theirs"; });
    w.f.app->last_file_check = 10.0;
    w.f.app->playing = true;
    w.check_after(5.0);
    // The clock stands at 15.0, and the next frame is asked for 0.9 seconds later, a little past
    // the 0.8 between looks. It is asked for during playback too, though the file isn't taken in.
    EXPECT_DOUBLE_EQ(w.f.ctx.repaint_at.value(), 15.9);
    EXPECT_NE(w.f.app->project.title, "Theirs");
    w.f.app->playing = false;
    // Still 15.0, which is 0.5 after the last look and too soon. The next check comes at 15.5, a
    // full second after 14.5, so it looks and notes its time.
    w.f.app->last_file_check = 14.5;
    w.check_after(0.0);
    EXPECT_NE(w.f.app->project.title, "Theirs");
    EXPECT_EQ(w.f.app->last_file_check, 14.5);
    w.check_after(0.5);
    EXPECT_EQ(w.f.app->project.title, "Theirs");
    EXPECT_EQ(w.f.app->last_file_check, 15.5);
}

TEST(FollowProjectFile, NeverLooksForAProjectNeverSaved) {
    test::EditorFixture f;
    // Without a path there is nothing to compare this made-up stamp with: the time of the look is
    // noted, but the stamp stays.
    f.app->file_stamp = FileStamp{.device = 1};
    follow_project_file(*f.app, f.next_frame(5.0));
    EXPECT_EQ(f.app->last_file_check, 5.0);
    EXPECT_EQ(f.app->file_stamp, FileStamp{.device = 1});
    EXPECT_FALSE(f.app->status);
}

TEST(FollowProjectFile, AnOutsideSaveReloadsAndUndoBringsTheBoardBack) {
    Following w;
    const Project mine = w.f.app->project;
    w.f.app->redo_stack.push_back(new_project());
    const Project theirs = w.agent_saves([](Project& p) { p.title = "Theirs"; });
    w.check_after();
    EXPECT_EQ(w.f.app->status, reloaded);
    EXPECT_EQ(w.f.app->project, theirs);
    EXPECT_EQ(w.f.app->committed, theirs);
    EXPECT_EQ(w.f.app->file_stamp, read_file_stamp(w.file));
    EXPECT_EQ(w.f.app->redo_stack.size(), 1u);
    EXPECT_FALSE(w.f.app->unsaved);

    // The board from before the reload is one undo step. Going back to it makes the project differ
    // from the file again, so it counts as unsaved.
    undo(*w.f.app);
    EXPECT_EQ(w.f.app->project, mine);
    EXPECT_TRUE(w.f.app->unsaved);
}

TEST(FollowProjectFile, TheReloadsStepKeepsTheHistoryWithinItsLimit) {
    Following w;
    const Project mine = w.f.app->project;
    w.f.app->undo_stack.assign(max_undo_steps, new_project());
    w.agent_saves([](Project& p) { p.title = "Theirs"; });
    w.check_after();
    EXPECT_EQ(w.f.app->undo_stack.size(), max_undo_steps);
    EXPECT_EQ(w.f.app->undo_stack.back(), mine);
}

TEST(FollowProjectFile, TheSameProjectWrittenAgainOnlyUpdatesTheStamp) {
    Following w;
    // Another layout of the same project.
    ASSERT_TRUE(write_file_atomic(w.file, project_to_json(w.f.app->project).value()));
    const auto stamp = read_file_stamp(w.file);
    // With equal stamps the look would pass the file over, and the case would prove nothing.
    ASSERT_NE(stamp, w.f.app->file_stamp);
    w.check_after();
    EXPECT_EQ(w.f.app->file_stamp, stamp);
    EXPECT_FALSE(w.f.app->status);
    EXPECT_TRUE(w.f.app->undo_stack.empty());
}

TEST(FollowProjectFile, WarnsOncePerChangeWhileEditsAreUnsaved) {
    Following w;
    w.f.app->project.title = "Mine";
    commit_changes(*w.f.app);
    const Project mine = w.f.app->project;
    for (const char* title : {"Theirs", "Theirs again"}) {
        SCOPED_TRACE(title);
        w.agent_saves([&](Project& p) { p.title = title; });
        w.check_after();
        EXPECT_EQ(w.f.app->status, warned);
        // Same stamp as at the last look, so no second warning; the next title gives the file a
        // new stamp and warns again.
        w.check_after();
        EXPECT_FALSE(w.f.app->status);
        EXPECT_EQ(w.f.app->project, mine);
    }
}

TEST(FollowProjectFile, AReloadClearsOnlyASelectionPastTheNewEnd) {
    for (const std::size_t selected : {1u, 2u}) {
        SCOPED_TRACE(selected);
        // Cutting three elements to two leaves index 1 in range, and index 2 is one past the last.
        Following w(3);
        w.f.app->selection = selected;
        w.agent_saves([](Project& p) { p.elements.resize(2); });
        w.check_after();
        EXPECT_EQ(w.f.app->project.elements.size(), 2u);
        EXPECT_EQ(w.f.app->selection,
                  selected < 2 ? std::optional<std::size_t>(selected) : std::nullopt);
    }
}

TEST(FollowProjectFile, SeesARewriteOfTheSameSizeAndTime) {
    Following w;
    w.agent_saves([](Project& p) { p.title = "AAAA"; });
    w.check_after();
    ASSERT_EQ(w.f.app->project.title, "AAAA");
    struct stat before {};
    ASSERT_EQ(stat(w.file.c_str(), &before), 0);
    w.agent_saves([](Project& p) { p.title = "BBBB"; });
    // Titles of equal length keep the size, and this puts the times back. What still differs is
    // the inode, since the new file was made while the old one existed.
    const timespec same[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, w.file.c_str(), same, 0), 0);
    ASSERT_EQ(fs::file_size(w.file), std::uintmax_t(before.st_size));
    w.check_after();
    EXPECT_EQ(w.f.app->project.title, "BBBB");
}

// A version caught half-written is passed over and not read again; the next change is.
TEST(FollowProjectFile, SkipsAHalfWrittenFileUntilItChangesAgain) {
    Following w;
    Project theirs = w.f.app->project;
    theirs.title = "Theirs";
    const std::string whole = project_to_json(theirs).value();
    std::string half = whole;
    half.back() = ' ';  // the same size, the closing brace not yet written
    test::write_file(w.file, half);
    struct stat written {};
    ASSERT_EQ(stat(w.file.c_str(), &written), 0);
    w.check_after();
    // The stamp is taken even though the text didn't parse, which is what keeps later looks from
    // reading the same version again.
    EXPECT_EQ(w.f.app->file_stamp, read_file_stamp(w.file));
    EXPECT_FALSE(w.f.app->status);

    // Finished in place within the same stamp: that version was already seen.
    test::write_file(w.file, whole);
    const timespec same[2] = {written.st_atim, written.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, w.file.c_str(), same, 0), 0);
    w.check_after();
    EXPECT_NE(w.f.app->project.title, "Theirs");

    // The next whole second is later than any time within this one, 100.9 becoming 101.0, so the
    // stamp changes though the text doesn't.
    const timespec later[2] = {{written.st_mtim.tv_sec + 1, 0}, {written.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, w.file.c_str(), later, 0), 0);
    w.check_after();
    EXPECT_EQ(w.f.app->project.title, "Theirs");
    EXPECT_EQ(w.f.app->status, reloaded);
}

// A save between two looks never replaces unseen what an agent saved since the editor last read
// or wrote the file: that save is taken in first, as a look would take it, and nothing is written.
// With edits of its own the editor warns, and a second save keeps them.
TEST(FollowProjectFile, ASaveTakesInAnOutsideSaveMadeSinceTheLastLook) {
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited);
        Following w;
        // Set without a commit, so the save has to notice the pending edit by itself before it
        // chooses between warning and reloading.
        if (edited) w.f.app->project.title = "Mine";
        const Project theirs = w.agent_saves([](Project& p) { p.title = "Theirs"; });
        save_file(*w.f.app, w.f.ctx, std::nullopt);
        EXPECT_EQ(w.f.app->status, edited ? warned : reloaded);
        EXPECT_EQ(project_from_json(test::read_file(w.file)), theirs);
        EXPECT_EQ(w.f.app->project.title, edited ? "Mine" : "Theirs");

        // The first save took over the stamp of the agent's version, so this one finds nothing new
        // and writes the board: "Mine" over "Theirs" when edited.
        save_file(*w.f.app, w.f.ctx, std::nullopt);
        EXPECT_EQ(w.f.app->status, "Saved talk.tavrodoc");
        EXPECT_EQ(project_from_json(test::read_file(w.file)), w.f.app->project);
    }
}

TEST(FollowProjectFile, PassesOverAFileThatIsGone) {
    Following w;
    const auto stamp = w.f.app->file_stamp;
    fs::remove(w.file);
    w.check_after();
    // A missing file is no change: the old stamp stays, ready for comparison if the file comes
    // back.
    EXPECT_EQ(w.f.app->file_stamp, stamp);
    EXPECT_FALSE(w.f.app->status);
}

}  // namespace
}  // namespace tav
