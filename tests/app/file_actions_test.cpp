/*
 * Runs the editor's save, new, open and quit actions on real files in a temporary folder, then
 * checks the editor's state and the disk. The fixture holds the app and the frame context that the
 * actions change. A save without a path goes out as a dialog start and comes back as a result sent
 * into the app's channel and drained in a later frame. An action passed along, such as Quit, runs
 * once the save has succeeded and is dropped when it fails. Saves under other rights or limits
 * report back as text.
 */
#include "app/file_actions.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialog_drain.h"
#include "app/edit_history.h"
#include "app/window_title.h"
#include "model/project_file.h"
#include "platform/file_stamp.h"
#include "tests/app/dialog_starts.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::DialogStart;

Project project_in(const fs::path& path) {
    return project_from_json(test::read_file(path)).value();
}

TEST(SaveFile, WithoutAPathAsksWhereThenWritesTheChosenFile) {
    test::TempDir temp;
    test::EditorFixture f;
    const test::AnsweringDialogs dialogs;
    f.app->project.title = "Story";
    save_file(*f.app, f.ctx, FileAction::Quit);
    EXPECT_EQ(dialogs.take(*f.app, 1),
              (std::vector<DialogStart>{{DialogStart::save_as, FileAction::Quit}}));
    EXPECT_TRUE(test::names_in(temp.path()).empty());
    EXPECT_FALSE(f.app->status || f.ctx.close);

    // The dialog answers with the name typed, the extension added.
    const fs::path story = temp.path() / "story.tavrodoc";
    f.app->dialogs.tx.send(dialog_result::SaveAs{story, FileAction::Quit});
    // One drain does the rest: it writes the file, takes over its path and stamp, and then runs
    // the Quit that came back with the answer.
    drain_dialog_results(*f.app, f.next_frame(3.0));
    EXPECT_EQ(project_in(story), f.app->project);
    EXPECT_EQ(f.app->project.title, "Story");
    EXPECT_EQ(f.app->status, "Saved story.tavrodoc");
    EXPECT_EQ(f.app->path, story);
    EXPECT_EQ(f.app->file_stamp, read_file_stamp(story));
    EXPECT_EQ(window_title(*f.app), "story");
    EXPECT_TRUE(f.app->close_allowed && f.ctx.close);
}

TEST(SaveFile, WithAPathWritesAtOnceWithThePendingEditRecorded) {
    test::TempDir temp;
    const fs::path intro = test::write_project(temp.path() / "intro.tavrodoc", 2);
    test::EditorFixture f;
    const test::AnsweringDialogs dialogs;
    f.app->path = intro;
    // Set without commit_changes, so the edit is still pending and save_file itself has to record
    // it.
    f.app->project.title = "Edited";
    save_file(*f.app, f.ctx, std::nullopt);
    EXPECT_TRUE(dialogs.take(*f.app, 0).empty());
    EXPECT_EQ(project_in(intro).title, "Edited");
    EXPECT_EQ(f.app->status, "Saved intro.tavrodoc");
    // The edit is one undo step, and the history's last state is what the file holds.
    EXPECT_EQ(f.app->undo_stack.size(), 1u);
    EXPECT_EQ(f.app->committed, f.app->project);
    EXPECT_FALSE(f.app->unsaved);
    EXPECT_EQ(f.app->file_stamp, read_file_stamp(intro));
    EXPECT_EQ(test::read_file(intro), project_to_json_pretty(f.app->project).value());
}

TEST(SaveFile, AFailedSaveChangesNothingAndDropsTheWaitingAction) {
    test::TempDir temp;
    const fs::path dir = temp.path();
    test::write_file(dir / "plain-file", "x");
    fs::create_directories(dir / "folder" / "intro.tavrodoc");
    // Both refusals come from what stands at the path, a plain file used as a folder and a folder
    // in the file's place, so they don't depend on permissions, which root would pass.
    const struct {
        fs::path target;
        const char* message;
    } cases[] = {
        {dir / "plain-file" / "intro.tavrodoc", "Couldn't save: Not a directory"},
        {dir / "folder" / "intro.tavrodoc", "Couldn't save: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        test::EditorFixture f;
        f.app->path = c.target;
        f.app->project.title = "Edited";
        commit_changes(*f.app);
        const std::optional<FileStamp> stamp = FileStamp{.device = 1, .inode = 2};
        f.app->file_stamp = stamp;
        save_file(*f.app, f.ctx, FileAction::Quit);
        EXPECT_EQ(f.app->status, c.message);
        EXPECT_EQ(window_title(*f.app), "intro \u2022");
        EXPECT_EQ(f.app->path, c.target);
        EXPECT_EQ(f.app->file_stamp, stamp);
        EXPECT_FALSE(f.app->close_allowed || f.ctx.close);
    }
}

// What a child process said through its pipe, and how it ended (waitpid's status).
struct ChildEnd {
    std::string said;
    int status = 0;
};

// Runs `body` in a forked child and collects the string it returns through a pipe. The child
// changes a copy of the memory, so the parent's editor stays as it was, and what comes back is the
// text, the exit status and the files on disk. A child killed during `body` leaves `said` empty.
ChildEnd run_in_child(const std::function<std::string()>& body) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string said = body();
        (void)!write(out[1], said.data(), said.size());
        // Leaves at once, without going on into the rest of the test or flushing output buffers
        // copied from the parent a second time.
        _exit(0);
    }
    // The parent's own write end has to go first: while it is open, read sees no end of file and
    // the loop below would wait forever.
    close(out[1]);
    ChildEnd end;
    char buffer[256];
    // Reads before waiting, since a child with more to say than the pipe holds would block in
    // write and not exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        end.said.append(buffer, std::size_t(n));
    close(out[0]);
    EXPECT_EQ(waitpid(child, &end.status, 0), child);
    return end;
}

// Saving writes a new file beside the old one: a folder that takes no new file refuses the save
// even when the file itself is writable.
TEST(SaveFile, FailsInAFolderThatTakesNoNewFile) {
    test::TempDir temp;
    const fs::path locked = temp.path() / "locked";
    fs::create_directory(locked);
    const fs::path intro = test::write_project(locked / "intro.tavrodoc", 1);
    const std::string saved = test::read_file(intro);
    // The other user has to be able to pass through this folder; otherwise the save would be
    // refused here, with the same message, and `locked` would go untested.
    fs::permissions(temp.path(), fs::perms(0755));
    fs::permissions(intro, fs::perms(0666));
    fs::permissions(locked, fs::perms(0555));
    test::EditorFixture f;
    f.app->path = intro;
    f.app->project.title = "Edited";
    commit_changes(*f.app);
    // Root passes permission bits, so an ordinary user has to do the save. The outcome is one
    // string: the status, then a mark for each flag that is set.
    const std::optional<std::string> outcome = test::as_unprivileged_user([&] {
        save_file(*f.app, f.ctx, FileAction::Quit);
        return f.app->status.value_or("") + (f.app->unsaved ? ", unsaved" : "") +
               (f.ctx.close ? ", closed" : "");
    });
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(outcome, "Couldn't save: Permission denied, unsaved");
    EXPECT_EQ(test::read_file(intro), saved);
    EXPECT_EQ(test::names_in(locked), std::set<std::string>{"intro.tavrodoc"});
}

// A save stopped half-way through writing, by a crash or a full disk (the file size limit stops
// it there: its signal kills the process, or, ignored, the write fails), leaves the old file whole.
TEST(SaveFile, ASaveStoppedHalfWayLeavesTheOldFileWhole) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "disk full");
        test::TempDir temp;
        const fs::path target = test::write_project(temp.path() / "talk.tavrodoc", 3);
        const std::string before = test::read_file(target);
        test::EditorFixture f;
        f.app->path = target;
        // The text must outgrow the 65536-byte limit set below: 2000 elements pass it from 33
        // bytes apiece, 66000 in all.
        for (int i = 0; i < 2000; ++i)
            f.app->project.elements.push_back(
                new_element(f.app->project, Drawing{"Rocket"}, {float(i), 0}));
        const ChildEnd end = run_in_child([&] {
            // Limits and signal handling belong to the process, so they are changed in the child
            // alone. Core dumps are turned off because SIGXFSZ makes one by default.
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            const rlimit no_core{0, 0};
            const rlimit small{64 << 10, 64 << 10};
            setrlimit(RLIMIT_CORE, &no_core);
            setrlimit(RLIMIT_FSIZE, &small);
            write_project_file(*f.app, f.ctx, target);
            return f.app->status.value_or("") + (f.app->path == target ? "" : ", path changed");
        });
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGXFSZ) << end.status;
        } else {
            EXPECT_EQ(end.said, "Couldn't save: File too large");
            // Checked for the failed write only: a killed process gets no chance to remove its
            // half-written file.
            EXPECT_EQ(test::names_in(temp.path()), std::set<std::string>{"talk.tavrodoc"});
        }
        EXPECT_EQ(test::read_file(target), before);
    }
}

TEST(SaveFile, ThroughASymbolicLinkWritesTheFileItNames) {
    test::TempDir temp;
    fs::create_directory(temp.path() / "films");
    const fs::path real = test::write_project(temp.path() / "films" / "intro.tavrodoc", 1);
    // Owner-only rights differ from what a new file would usually get, so the 0600 below shows
    // that the save carried them over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = temp.path() / "intro.tavrodoc";
    fs::create_symlink(real, link);
    test::EditorFixture f;
    f.app->path = link;
    f.app->project.title = "Through the link";
    save_file(*f.app, f.ctx, std::nullopt);
    EXPECT_EQ(f.app->status, "Saved intro.tavrodoc");
    // A rename onto the link's own path would have put a plain file in its place. The check is
    // fatal because read_symlink throws on anything but a link.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_EQ(project_in(real).title, "Through the link");
    EXPECT_EQ(test::permissions(real), 0600u);
    EXPECT_EQ(f.app->file_stamp, read_file_stamp(real));
}

TEST(RunFileAction, NewStartsABlankUntitledBoardAndLeavesTheFileAlone) {
    test::TempDir temp;
    const fs::path intro = test::write_project(temp.path() / "intro.tavrodoc", 2);
    const std::string saved = test::read_file(intro);
    test::EditorFixture f;
    f.app->path = intro;
    f.app->project.title = "Edited";
    commit_changes(*f.app);
    // History, selection and view are set away from their blank values first, so the checks below
    // can tell a reset from state that was empty anyway.
    f.app->redo_stack.push_back(new_project());
    f.app->selection = 1;
    f.app->view_fitted = true;
    run_file_action(*f.app, f.ctx, FileAction::New);
    EXPECT_EQ(window_title(*f.app), "Untitled animation");
    EXPECT_EQ(f.app->project, new_project());
    EXPECT_EQ(f.app->committed, f.app->project);
    EXPECT_TRUE(f.app->undo_stack.empty() && f.app->redo_stack.empty());
    EXPECT_FALSE(f.app->path || f.app->selection || f.app->view_fitted || f.app->unsaved);
    EXPECT_EQ(test::read_file(intro), saved);
}

TEST(RunFileAction, OpenStartsTheDialogQuitClosesNoneDoesNothing) {
    test::EditorFixture f;
    const test::AnsweringDialogs dialogs;
    run_file_action(*f.app, f.ctx, std::nullopt);
    EXPECT_TRUE(dialogs.take(*f.app, 0).empty());
    EXPECT_FALSE(f.app->close_allowed || f.ctx.close);

    run_file_action(*f.app, f.ctx, FileAction::Open);
    EXPECT_EQ(dialogs.take(*f.app, 1),
              (std::vector<DialogStart>{{DialogStart::open, std::nullopt}}));
    EXPECT_FALSE(f.ctx.close);

    run_file_action(*f.app, f.ctx, FileAction::Quit);
    EXPECT_TRUE(f.app->close_allowed && f.ctx.close);

    save_file_as(*f.app, f.ctx, FileAction::New);
    EXPECT_EQ(dialogs.take(*f.app, 1),
              (std::vector<DialogStart>{{DialogStart::save_as, FileAction::New}}));
}

}  // namespace
}  // namespace tav
