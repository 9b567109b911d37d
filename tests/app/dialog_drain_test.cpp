#include "app/dialog_drain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "gfx/png.h"
#include "model/project_file.h"
#include "tests/app/dialog_starts.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(DrainDialogResults, RefusesToOpenWhatIsNotAProjectAndChangesNothing) {
    test::TempDir temp;
    const fs::path dir = temp.path();
    test::write_file(dir / "job.json", R"({"id":"7","status":"done","progress":1.0})");
    ASSERT_EQ(mkfifo((dir / "pipe.tavrodoc").c_str(), 0600), 0);
    {
        // 300 MiB of nothing on disk: refused by its size before a byte is read.
        const int fd = open((dir / "huge.tavrodoc").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{300} << 20), 0);
        close(fd);
    }
    fs::create_directory(dir / "folder.tavrodoc");
    const fs::path kept = test::write_project(dir / "kept.tavrodoc", 1);

    for (const char* name :
         {"job.json", "pipe.tavrodoc", "huge.tavrodoc", "folder.tavrodoc", "missing.tavrodoc"}) {
        SCOPED_TRACE(name);
        test::EditorFixture f;
        f.app->path = kept;
        f.app->project.title = "Mine";
        f.app->selection = 1;
        const Project before = f.app->project;
        f.app->dialogs.tx.send(dialog_result::Open{dir / name});
        drain_dialog_results(*f.app, f.next_frame(2.0));
        EXPECT_EQ(f.app->status, "That file isn't a Tavrolin project.");
        EXPECT_EQ(f.app->project, before);
        EXPECT_EQ(f.app->path, kept);
        EXPECT_EQ(f.app->selection, 1u);
    }
}

TEST(DrainDialogResults, AnOpenedProjectStartsAHistoryOfItsOwn) {
    test::TempDir temp;
    const fs::path talk = test::write_project(temp.path() / "talk.tavrodoc", 4);
    test::EditorFixture f;
    f.app->project.title = "Edited";
    commit_changes(*f.app);
    f.app->dialogs.tx.send(dialog_result::Open{talk});
    drain_dialog_results(*f.app, f.next_frame(2.0));
    EXPECT_FALSE(f.app->status);
    EXPECT_EQ(f.app->path, talk);
    const Project opened = f.app->project;
    EXPECT_EQ(opened.elements.size(), 4u);
    undo(*f.app);
    EXPECT_EQ(f.app->project, opened);
    EXPECT_FALSE(f.app->unsaved);
}

TEST(DrainDialogResults, RunsTheWaitingActionOnlyAfterTheSaveWentThrough) {
    test::TempDir temp;
    test::write_file(temp.path() / "plain-file", "x");
    struct Case {
        fs::path target;
        std::optional<FileAction> then;
        bool written;
    };
    const Case cases[] = {
        {temp.path() / "quit.tavrodoc", FileAction::Quit, true},
        {temp.path() / "plain-file" / "quit.tavrodoc", FileAction::Quit, false},
        {temp.path() / "open.tavrodoc", FileAction::Open, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        test::EditorFixture f;
        const test::AnsweringDialogs dialogs;
        f.app->dialogs.tx.send(dialog_result::SaveAs{c.target, c.then});
        drain_dialog_results(*f.app, f.next_frame(2.0));
        EXPECT_EQ(fs::exists(c.target), c.written);
        EXPECT_EQ(f.ctx.close, c.written && c.then == FileAction::Quit);
        const std::size_t opened = c.written && c.then == FileAction::Open;
        EXPECT_EQ(dialogs.take(*f.app, opened).size(), opened);
    }
}

TEST(DrainDialogResults, TakesInEveryAnswerInOrderInOneFrame) {
    test::TempDir temp;
    const fs::path cat = temp.path() / "cat.png";
    ASSERT_TRUE(gfx::write_png(cat, 20, 10, std::vector<uint8_t>(20 * 10 * 4, 200)));
    test::EditorFixture f;
    f.app->view_centre = {100, 100};
    f.app->selection.reset();
    f.app->project.music = "old.mp3";
    f.app->project.music_bpm = 120.0f;
    // A run already going: the export target is refused, which shows it reached the export.
    Channel<ExportOutcome> running = make_channel<ExportOutcome>();
    f.app->export_run = ExportRun{.results = std::move(running.rx),
                                  .outputs = {},
                                  .project = {},
                                  .progress = std::make_shared<ExportProgress>(),
                                  .quality = 1080,
                                  .kind = OutputKind::Mp4};
    const auto& tx = f.app->dialogs.tx;
    tx.send(dialog_result::Picture{cat});
    tx.send(dialog_result::Music{"/music/song.ogg"});
    tx.send(dialog_result::ExportTarget{"/videos/clip.gif"});
    tx.send(dialog_result::HandPicture{"/pics/my hand.webp"});
    drain_dialog_results(*f.app, f.next_frame(2.0));
    // The picture is the last item, at the spread point of the five before it.
    ASSERT_EQ(f.app->project.elements.size(), 6u);
    EXPECT_EQ(std::get<Image>(f.app->project.elements[5].kind), (Image{cat.string(), 520, 260}));
    EXPECT_EQ(f.app->project.elements[5].pos, (Vec2{100 - 55, 100 - 35}));
    EXPECT_EQ(f.app->selection, 5u);
    EXPECT_EQ(f.app->status, "A video is already being saved.");
    EXPECT_EQ(f.app->project.music, "/music/song.ogg");
    EXPECT_FALSE(f.app->project.music_bpm);
    EXPECT_EQ(f.app->project.hand_photo,
              (HandPhoto{.path = "/pics/my hand.webp", .tip = {0.08f, 0.08f}, .scale = 1.0f}));
    EXPECT_EQ(f.app->project.hand_look, HandLook::Photo);
    EXPECT_FALSE(f.app->dialogs.rx.try_recv().has_value());
}

}  // namespace
}  // namespace tav
