/*
 * Checks the steps that ask the user about files: offering autosaves for recovery, the question
 * before unsaved work is lost, and the typed-path field that can take a dialog's place. The pure
 * text and name helpers are checked with tables of cases, while the steps run frame by frame with
 * a hook that returns a scripted answer. A test sets up the editor state, runs a frame with an
 * answer, and reads back the editor, the frame's context and the files on disk. Files go into
 * temporary folders, and environment variables are pointed at them where the code looks up a home,
 * data or config folder.
 */
#include "app/file_prompts.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/update.h"
#include "jobs/render_jobs.h"
#include "model/project_file.h"
#include "platform/folder_listing.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// In seconds, the unit of saved_at and of the times given to recovery_age_text.
constexpr uint64_t one_day = 86400;

// Pins both sides of each unit change. Units are cut down, not rounded: 119 s is still one minute,
// 3599 s gives 59 minutes, and 200000 s is 2.3 days and gives 2. The plural stays for one, as in
// "1 hours ago", while anything under two minutes shares one text.
TEST(RecoveryTexts, AgeTexts) {
    struct Case {
        uint64_t age;
        const char* text;
    };
    const Case cases[] = {
        {0, "a minute ago"},
        {91, "a minute ago"},
        {119, "a minute ago"},
        {120, "2 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "1 hours ago"},
        {7200, "2 hours ago"},
        {86399, "23 hours ago"},
        {86400, "1 days ago"},
        {200000, "2 days ago"},
        {2 * one_day + 5 * 3600, "2 days ago"},
    };
    // Has to be larger than the greatest age in the table, because now - c.age is unsigned and
    // would wrap round below zero.
    const uint64_t now = 1'700'000'000;
    for (const Case& c : cases)
        EXPECT_EQ(recovery_age_text(now, now - c.age), c.text) << c.age;
    // Here now is smaller than the saved time. A plain unsigned difference would wrap to an
    // enormous age, so this case and the next pin the shortest text instead.
    EXPECT_EQ(recovery_age_text(now, now + 5000), "a minute ago") << "saved in the future";
    EXPECT_EQ(recovery_age_text(0, now), "a minute ago") << "a clock before 1970";
}

// Only the last part of the path is shown. A path ending in a slash has an empty last part and
// reads like no path at all, and the byte \xff, which is not valid UTF-8, comes out as the
// replacement character U+FFFD.
TEST(RecoveryTexts, Names) {
    struct Case {
        std::optional<std::string> original;
        const char* name;
    };
    const Case cases[] = {
        {std::nullopt, "an untitled animation"},
        {"/home/ann/intro.tavrodoc", "intro.tavrodoc"},
        {"intro.json", "intro.json"},
        {"/home/ann/", "an untitled animation"},
        {"", "an untitled animation"},
        {"/home/ann/b\xff.tavrodoc", "b\uFFFD.tavrodoc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recovery_name(c.original), c.name) << c.original.value_or("(none)");
}

// The test is on the start of the file name, in exact letter case: "crash-" alone is enough,
// "Crash-1.txt" is not, and a folder called crash-logs doesn't make its files reports. A name that
// isn't valid UTF-8 still counts.
TEST(RecoveryTexts, CrashReportNames) {
    struct Case {
        const char* entry;
        bool crash;
    };
    const Case cases[] = {
        {"/logs/crash-1700000000.txt", true}, {"crash-", true},
        {"/logs/crash.txt", false},           {"/logs/Crash-1.txt", false},
        {"/logs/my-crash-1.txt", false},      {"/crash-logs/install.log", false},
        {"/logs/crash-\xff.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_crash_report_name(c.entry), c.crash) << c.entry;
}

// The file clock may count from another epoch than the system clock, so the Unix seconds go
// through from_sys. Setting the time outright keeps the order of reports independent of how fast
// the test writes them.
void set_report_time(const fs::path& path, int64_t unix_secs) {
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(
                                  std::chrono::sys_seconds(std::chrono::seconds(unix_secs))));
}

// The time is set after the write, since writing the file would move its modification time to the
// present.
void write_crash_report(const fs::path& path, int64_t written) {
    test::write_file(path, "report");
    set_report_time(path, written);
}

TEST(RecoveryTexts, NewestCrashReport) {
    const test::TempDir temp;
    EXPECT_EQ(newest_crash_report(temp.path()), std::nullopt);
    EXPECT_EQ(newest_crash_report(temp.path() / "missing"), std::nullopt);

    // The newest report is neither the first nor the last one written, so picking by creation
    // order would fail. install.log is newer than all three and must lose because of its name.
    write_crash_report(temp.path() / "crash-100.txt", 1'600'000'300);
    write_crash_report(temp.path() / "crash-300.txt", 1'600'000'900);
    write_crash_report(temp.path() / "crash-200.txt", 1'600'000'600);
    write_crash_report(temp.path() / "install.log", 1'700'000'000);
    EXPECT_EQ(newest_crash_report(temp.path()), temp.path() / "crash-300.txt");

    // Of two written at the same time, the one listed later.
    write_crash_report(temp.path() / "crash-300b.txt", 1'600'000'900);
    // The order of a folder listing isn't specified, so the expected winner is worked out from the
    // listing itself: each match overwrites the last, which leaves the later of crash-300.txt and
    // crash-300b.txt.
    std::optional<fs::path> later;
    for (const FolderEntryTime& entry : folder_entry_times(temp.path()))
        if (entry.path.filename().native().starts_with("crash-300")) later = entry.path;
    EXPECT_EQ(newest_crash_report(temp.path()), later);
}

// Autosave files in a folder of their own, and hooks that answer as a script says.
struct RecoveryFixture : test::EditorFixture {
    RecoveryFixture() : data_home("XDG_DATA_HOME", (temp.path() / "data").string()) {}

    // Makes a list entry with a file to match. The file holds just "{}", because the recovered
    // project comes from the record and the file is there so that its removal can be seen.
    // saved_at is counted back from the real clock: an age of 7200 s still reads "2 hours ago"
    // unless almost an hour passes before the frame.
    RecoverableAutosave autosave(const std::string& file, std::optional<std::string> original,
                                 std::size_t items, uint64_t age) {
        RecoverableAutosave entry{.path = temp.path() / file, .record = {}};
        test::write_file(entry.path, "{}");
        entry.record.original = std::move(original);
        entry.record.saved_at = unix_now_secs().value() - age;
        entry.record.project = new_project();
        for (std::size_t i = 0; i < items; ++i) {
            entry.record.project.elements.push_back(
                new_element(entry.record.project, Drawing{"Rocket"}, {0, 0}));
        }
        return entry;
    }

    // One frame of the step with the hook answering `answer`; the texts it was shown, if any.
    std::optional<RecoveryTexts> frame(RecoveryChoice answer) {
        std::optional<RecoveryTexts> shown;
        next_frame(ctx.input_time + 0.1);
        recovery_step(*app, ctx, [&](GuiCtx&, const RecoveryTexts& texts) {
            shown = texts;
            return answer;
        });
        return shown;
    }

    // Must stay ahead of data_home, whose initialiser reads temp.path(): members are built in the
    // order they are declared. They are destroyed in reverse, so data_home goes before the folder
    // it points into.
    test::TempDir temp;
    test::ScopedEnv data_home;
};

TEST(RecoveryStep, OffersNewestFirstOnePerFrame) {
    RecoveryFixture f;
    f.app->recoverable.push_back(
        f.autosave("newer.tavrodoc", "/work/intro.tavrodoc", 5, 3 * one_day));
    f.app->recoverable.push_back(f.autosave("older.tavrodoc", std::nullopt, 2, 7200));
    // A selection, a fitted view, an edited title and filled undo and redo stacks are set up so
    // that the checks after Recover can see each of them being reset.
    f.app->selection = 1;
    f.app->view_fitted = true;
    f.app->project.title = "edited";
    f.app->undo_stack.push_back(f.app->project);
    f.app->redo_stack.push_back(f.app->project);
    // Copied now, because Recover takes the entry off the list.
    const Project recovered = f.app->recoverable.front().record.project;

    // Unanswered, the same autosave is offered again and nothing changes.
    for (int k = 0; k < 2; ++k) {
        const auto shown = f.frame(RecoveryChoice::none);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name, "intro.tavrodoc");
        EXPECT_EQ(shown->items, 5u);
        EXPECT_EQ(shown->age, "3 days ago");
        EXPECT_EQ(f.app->recoverable.size(), 2u);
    }

    // Recover swaps in the recorded project as both the current and the committed one, empties the
    // history and deletes the autosave file. The path goes back to the original document, but the
    // work stays marked unsaved, since that document doesn't hold the recovered content yet.
    ASSERT_TRUE(f.frame(RecoveryChoice::Recover));
    EXPECT_FALSE(fs::exists(f.temp.path() / "newer.tavrodoc"));
    EXPECT_EQ(f.app->project, recovered);
    EXPECT_EQ(f.app->committed, recovered);
    EXPECT_TRUE(f.app->undo_stack.empty());
    EXPECT_TRUE(f.app->redo_stack.empty());
    EXPECT_EQ(f.app->path, fs::path("/work/intro.tavrodoc"));
    EXPECT_EQ(f.app->file_stamp, std::nullopt);
    EXPECT_TRUE(f.app->unsaved);
    EXPECT_FALSE(f.app->view_fitted);
    EXPECT_EQ(f.app->selection, std::nullopt);
    EXPECT_EQ(f.app->status, "Recovered. Save to keep it.");
    undo(*f.app);
    EXPECT_EQ(f.app->project, recovered) << "Undo has nothing to bring back";

    // The second entry comes in a later frame, not in the one that answered the first. Its texts
    // are returned even though this same frame discards it and deletes its file.
    const auto next = f.frame(RecoveryChoice::Discard);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "an untitled animation");
    EXPECT_EQ(next->items, 2u);
    EXPECT_EQ(next->age, "2 hours ago");
    EXPECT_TRUE(f.app->recoverable.empty());
    EXPECT_FALSE(fs::exists(f.temp.path() / "older.tavrodoc"));
    EXPECT_EQ(f.app->project, recovered) << "Discard keeps the board";

    EXPECT_FALSE(f.frame(RecoveryChoice::Recover)) << "nothing left to offer";
}

// The file is deleted before the step gets to remove it, and recovery must still finish. The path
// is set beforehand to show that recovering an untitled autosave clears it, so a later save can't
// land on the document that was open.
TEST(RecoveryStep, UntitledRecoveryHasNoPathAndAGoneFileIsNoFault) {
    RecoveryFixture f;
    f.app->path = f.temp.path() / "open.tavrodoc";
    f.app->recoverable.push_back(f.autosave("gone.tavrodoc", std::nullopt, 1, 500));
    fs::remove(f.app->recoverable.front().path);
    ASSERT_TRUE(f.frame(RecoveryChoice::Recover));
    EXPECT_EQ(f.app->path, std::nullopt);
    EXPECT_EQ(f.app->project.elements.size(), 1u);
    EXPECT_TRUE(f.app->recoverable.empty());
}

// The same autosave stays on offer through both frames, since none leaves it in the list. The
// report appears in the second frame only, so the folder is looked at again for a later frame and
// not just when the autosave is first shown.
TEST(RecoveryStep, NamesTheNewestCrashReportOfTheLogsFolder) {
    RecoveryFixture f;
    f.app->recoverable.push_back(f.autosave("a.tavrodoc", std::nullopt, 1, 500));
    const auto without = f.frame(RecoveryChoice::none);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->crash_report, std::nullopt);

    const fs::path logs = f.temp.path() / "data/Tavrolin/logs";
    write_crash_report(logs / "crash-1.txt", 1'600'000'000);
    write_crash_report(logs / "crash-3.txt", 1'600'000'200);
    write_crash_report(logs / "crash-2.txt", 1'600'000'100);
    const auto with = f.frame(RecoveryChoice::none);
    ASSERT_TRUE(with);
    EXPECT_EQ(with->crash_report, logs / "crash-3.txt");
}

// An editor with an edit not yet saved, framed through update() with a save question that
// answers as the test says.
struct SaveQuestionFixture : test::EditorFixture {
    SaveQuestionFixture() {
        drawing.save_prompt = [this](GuiCtx&) {
            ++asked;
            return answer;
        };
        app->project.title = "edited";
    }

    // One frame; `close` asks the window to close in it.
    void frame(SaveChoice choice, bool close = false) {
        answer = choice;
        next_frame(ctx.input_time + 0.1).close_requested = close;
        update(*app, ctx, drawing);
    }

    // Gives the editor a path that already has a file, so Save needs no dialog. The old content
    // tells a test whether the file was written.
    fs::path saved_file(const std::string& bytes) {
        const fs::path file = temp.path() / "story.tavrodoc";
        test::write_file(file, bytes);
        app->path = file;
        return file;
    }

    FrameDrawing drawing;
    SaveChoice answer = SaveChoice::none;
    int asked = 0;
    test::TempDir temp;
};

// The close is held back in the frame it arrives, kept as a pending Quit, and the question is put
// in that same frame. Cancel drops the Quit and leaves the edit as it was.
TEST(SaveQuestion, CloseWithChangesAsksAndCancelKeepsTheWindow) {
    SaveQuestionFixture f;
    f.frame(SaveChoice::none, true);
    EXPECT_TRUE(f.ctx.cancel_close);
    EXPECT_EQ(f.app->pending_action, FileAction::Quit);
    EXPECT_EQ(f.asked, 1) << "asked in the frame of the close";

    f.frame(SaveChoice::none);
    EXPECT_EQ(f.asked, 2) << "asked again until answered";
    f.frame(SaveChoice::Cancel);
    EXPECT_EQ(f.app->pending_action, std::nullopt);
    EXPECT_FALSE(f.ctx.close);
    EXPECT_TRUE(f.app->unsaved);
    EXPECT_EQ(f.app->project.title, "edited");
    // The three questions are those of the earlier frames, the cancelled one included. With no
    // action pending, an answer of Save is not even asked for.
    f.frame(SaveChoice::Save);
    EXPECT_EQ(f.asked, 3) << "no question without a waiting action";
}

// DontSave clears the unsaved flag and lets the window close, while the file on disk keeps its old
// bytes.
TEST(SaveQuestion, DontSaveClosesWithoutWriting) {
    SaveQuestionFixture f;
    const fs::path file = f.saved_file("old bytes");
    f.frame(SaveChoice::none, true);
    f.frame(SaveChoice::DontSave);
    EXPECT_TRUE(f.ctx.close);
    EXPECT_TRUE(f.app->close_allowed);
    EXPECT_FALSE(f.app->unsaved);
    EXPECT_EQ(f.app->pending_action, std::nullopt);
    EXPECT_EQ(test::read_file(file), "old bytes");
}

// The write comes before the close in the same frame, and the file must equal the project's pretty
// JSON exactly.
TEST(SaveQuestion, SaveWithAPathWritesThenCloses) {
    SaveQuestionFixture f;
    const fs::path file = f.saved_file("old bytes");
    f.frame(SaveChoice::none, true);
    f.frame(SaveChoice::Save);
    EXPECT_EQ(test::read_file(file), project_to_json_pretty(f.app->project).value());
    EXPECT_EQ(f.app->project.title, "edited");
    EXPECT_FALSE(f.app->unsaved);
    EXPECT_TRUE(f.ctx.close);
    EXPECT_EQ(f.app->pending_action, std::nullopt);
}

TEST(SaveQuestion, SaveWithoutAPathAsksForANameAndACancelLeavesEverything) {
    const test::FakeDialogPrograms fakes;
    fakes.write("zenity", "", 1);
    SaveQuestionFixture f;
    const test::ScopedEnv home("HOME", f.temp.path().string());
    const test::ScopedEnv config("XDG_CONFIG_HOME", (f.temp.path() / "config").string());
    f.frame(SaveChoice::none, true);
    f.frame(SaveChoice::Save);
    // The Quit is given up as soon as the dialog is opened, not when it is answered, so even a
    // name chosen later doesn't close the window.
    EXPECT_EQ(f.app->pending_action, std::nullopt);
    EXPECT_FALSE(f.ctx.close);

    // The dialog's worker ends with the cancel: the channel closes without a result.
    { const Sender<DialogResult> dropped = std::move(f.app->dialogs.tx); }
    const auto result =
        f.app->dialogs.rx.recv_until(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), RecvError::closed);
    // Read after the channel has closed, when the worker is done with the program. The --save
    // argument shows that a save dialog was asked for and not an open one.
    const auto args = fakes.args("zenity");
    ASSERT_TRUE(args);
    EXPECT_NE(std::ranges::find(*args, "--save"), args->end());
    EXPECT_TRUE(f.app->unsaved);
    EXPECT_EQ(f.app->path, std::nullopt);
    EXPECT_EQ(f.app->project.title, "edited");
    EXPECT_FALSE(f.app->close_allowed);
}

// The parent folder doesn't exist, so the write fails. The pending Quit must go as well: if it
// stayed, the question would return in the next frame and cover the reason given in the status.
// The count stays at two, for the close and the Save.
TEST(SaveQuestion, AFailedSaveDropsTheWaitingAction) {
    SaveQuestionFixture f;
    f.app->path = f.temp.path() / "missing folder/story.tavrodoc";
    f.frame(SaveChoice::none, true);
    f.frame(SaveChoice::Save);
    EXPECT_FALSE(f.ctx.close);
    EXPECT_TRUE(f.app->unsaved);
    EXPECT_EQ(f.app->pending_action, std::nullopt);
    ASSERT_TRUE(f.app->status);
    EXPECT_TRUE(f.app->status->starts_with("Couldn't save: ")) << *f.app->status;
    f.frame(SaveChoice::none);
    EXPECT_EQ(f.asked, 2) << "the question does not come back by itself";
}

// The action is set directly, so the question and its answer fall in a single frame. The old path
// is dropped with the board, so the next save can't overwrite story.tavrodoc.
TEST(SaveQuestion, NewWithChangesAndDontSaveGivesABlankBoard) {
    SaveQuestionFixture f;
    f.saved_file("old bytes");
    f.app->pending_action = FileAction::New;
    f.frame(SaveChoice::DontSave);
    EXPECT_TRUE(f.app->project.elements.empty());
    EXPECT_EQ(f.app->path, std::nullopt);
    EXPECT_FALSE(f.app->unsaved);
    EXPECT_TRUE(f.app->undo_stack.empty());
    EXPECT_FALSE(f.ctx.close);
}

// There is one pending action at a time and a close replaces it. After DontSave only the Quit is
// carried out, which the kept title shows.
TEST(SaveQuestion, APendingNewFollowedByACloseBecomesQuit) {
    SaveQuestionFixture f;
    f.app->pending_action = FileAction::New;
    f.frame(SaveChoice::none, true);
    EXPECT_EQ(f.app->pending_action, FileAction::Quit);
    EXPECT_TRUE(f.ctx.cancel_close);
    f.frame(SaveChoice::DontSave);
    EXPECT_TRUE(f.ctx.close);
    EXPECT_EQ(f.app->project.title, "edited") << "the board is not made new";
}

// The path typed in the editor's own field: where it lies, and why one is refused.
TEST(PathPromptAnswer, TakesWhatTheFieldNamesOrSaysWhyNot) {
    const test::TempDir temp;
    const test::ScopedEnv home("HOME", temp.path().string());
    const fs::path films = temp.path() / "films";
    fs::create_directories(films / "folder.tavrodoc");
    test::write_file(films / "old.tavrodoc", "old");
    const struct {
        DialogKind kind;
        std::string typed;
        std::string extension;
        std::expected<fs::path, std::string> answer;
    } cases[] = {
        {DialogKind::save, " \t", "tavrodoc", std::unexpected("Type a path first.")},
        {DialogKind::save, "story", "tavrodoc", films / "story.tavrodoc"},
        {DialogKind::save, "~/films/story.json", "tavrodoc", films / "story.json"},
        {DialogKind::save, " " + (films / "clip frames").string(), "", films / "clip frames"},
        {DialogKind::save, "/no such folder/story", "tavrodoc",
         std::unexpected("There's no folder /no such folder.")},
        {DialogKind::save, films.string() + "/", "tavrodoc",
         std::unexpected("Type a name for the file after the folder.")},
        {DialogKind::save, "folder", "tavrodoc", std::unexpected("folder.tavrodoc is a folder.")},
        {DialogKind::save, "old", "tavrodoc",
         std::unexpected("old.tavrodoc is already there. Save again to replace it.")},
        {DialogKind::open, "~/films/old.tavrodoc", "", films / "old.tavrodoc"},
        {DialogKind::open, "gone.tavrodoc", "",
         std::unexpected("There's no file at " + (films / "gone.tavrodoc").string() + ".")},
        {DialogKind::open, "folder.tavrodoc", "",
         std::unexpected("There's no file at " + (films / "folder.tavrodoc").string() + ".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new prompt for each case, because prompt_answer remembers in the prompt that it has
        // asked about replacing a file.
        PathPrompt prompt{
            .kind = c.kind, .path = c.typed, .folder = films, .extension = c.extension};
        EXPECT_EQ(prompt_answer(prompt), c.answer);
    }

    // A file already there is replaced once the same answer comes again.
    PathPrompt prompt{
        .kind = DialogKind::save, .path = "old", .folder = films, .extension = "tavrodoc"};
    EXPECT_FALSE(prompt_answer(prompt));
    EXPECT_EQ(prompt_answer(prompt), films / "old.tavrodoc");
}

// The field's answer acts as the dialog's would; a refused one keeps it asking with the reason.
TEST(PathPromptStep, AnAnswerTakenActsAsTheDialogsAndCancelEndsIt) {
    const test::TempDir temp;
    test::EditorFixture f;
    FrameDrawing drawing;
    PathChoice answer = PathChoice::none;
    // Captures the answer by reference, so the assignments further down change what later steps
    // are told.
    drawing.path_prompt = [&](GuiCtx&, PathPrompt&) { return answer; };
    f.app->path_prompt =
        PathPrompt{.kind = DialogKind::save,
                   .path = "missing/story",
                   .folder = temp.path(),
                   .extension = "tavrodoc",
                   .make_result = [](fs::path path) {
                       return DialogResult(dialog_result::SaveAs{std::move(path), std::nullopt});
                   }};

    path_prompt_step(*f.app, f.ctx, drawing.path_prompt);
    EXPECT_TRUE(f.app->path_prompt) << "unanswered";
    answer = PathChoice::Accept;
    path_prompt_step(*f.app, f.ctx, drawing.path_prompt);
    ASSERT_TRUE(f.app->path_prompt);
    EXPECT_EQ(f.app->path_prompt->problem,
              "There's no folder " + (temp.path() / "missing").string() + ".");
    EXPECT_FALSE(f.app->path);

    // Corrects the field of the same prompt. "story" gains the extension, make_result wraps the
    // path as a SaveAs, and the step handles it at once: the status already says saved when it
    // returns.
    f.app->path_prompt->path = "story";
    path_prompt_step(*f.app, f.ctx, drawing.path_prompt);
    EXPECT_FALSE(f.app->path_prompt);
    EXPECT_EQ(f.app->path, temp.path() / "story.tavrodoc");
    EXPECT_EQ(f.app->status, "Saved story.tavrodoc");

    // Cancel ends the prompt without the path being judged; no folder, extension or make_result is
    // set for it.
    f.app->path_prompt = PathPrompt{.kind = DialogKind::open, .path = "x"};
    answer = PathChoice::Cancel;
    path_prompt_step(*f.app, f.ctx, drawing.path_prompt);
    EXPECT_FALSE(f.app->path_prompt);
}

}  // namespace
}  // namespace tav
