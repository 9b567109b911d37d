#include "app/dialog_workers.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_dialog.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Starter = std::function<void(EditorApp&, GuiCtx&)>;

// The result's kind (its index in DialogResult) and path.
std::pair<std::size_t, fs::path> kind_and_path(const DialogResult& result) {
    return {result.index(), std::visit([](const auto& chosen) { return chosen.path; }, result)};
}

TEST(FileNameExtension, AFirstDotOrNoneIsNoExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},           {"..", false},     {".", false},
        {"story", false},      {".story", false}, {"story.json", true},
        {"name.", true},       {"..story", true}, {"archive.tar.tavrodoc", true},
        {"clip frames", false}};
    for (const auto& [name, has] : cases)
        EXPECT_EQ(file_name_has_extension(name), has) << name;

    EXPECT_EQ(with_extension_if_missing("/films/.story", "tavrodoc"), "/films/.story.tavrodoc");
    EXPECT_EQ(with_extension_if_missing("/films/name.", "tavrodoc"), "/films/name.");
    EXPECT_EQ(with_extension_if_missing("/films/", "tavrodoc"), "/films/");
}

class DialogWorkers : public ::testing::Test {
  protected:
    DialogWorkers() {
        editor.ctx.waker = std::make_shared<Waker>();
        editor.ctx.waker->set([this] { ++wakes; });
    }

    fs::path documents() const { return home.path() / "Documents"; }
    fs::path videos() const { return home.path() / "Videos"; }
    fs::path films() const { return home.path() / "films"; }

    // Everything the workers sent, once all of them have ended (up to 20 s): the editor's own
    // sending end is let go, so the channel closes when the last worker's goes.
    std::vector<DialogResult> results_after_workers_end() {
        { const Sender<DialogResult> dropped = std::move(editor.app->dialogs.tx); }
        std::vector<DialogResult> results;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::expected<DialogResult, RecvError> result =
                editor.app->dialogs.rx.recv_until(deadline);
            if (!result) {
                EXPECT_EQ(result.error(), RecvError::closed) << "a dialog worker still runs";
                return results;
            }
            results.push_back(std::move(*result));
        }
    }

    test::FakeDialogPrograms fakes;
    test::TempDir home;
    test::ScopedEnv home_env{"HOME", home.path().string()};
    test::ScopedEnv config_env{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    test::EditorFixture editor;
    std::atomic<int> wakes = 0;
};

TEST_F(DialogWorkers, EachDialogAsksWithItsFolderFilterAndNameAndSendsItsResult) {
    fs::create_directories(documents());
    fs::create_directories(videos());
    const std::string docs = documents().string();
    const std::string vids = videos().string();
    const std::string film = films().string();
    struct Case {
        const char* name;
        Starter start;
        bool has_path;  // the project is films/intro.tavrodoc
        OutputKind export_kind;
        Args args;
        std::string answer;
        std::size_t kind;
        fs::path chosen;
    };
    const Case cases[] = {
        {"open",
         start_open_dialog,
         false,
         OutputKind::Mp4,
         {"--file-selection", "--filename=" + docs + "/",
          "--file-filter=Tavrolin project | *.tavrodoc *.quorvel *.json"},
         "/films/job.json",
         0,
         "/films/job.json"},
        {"save as",
         [](EditorApp& app, GuiCtx& ctx) { start_save_as_dialog(app, ctx, FileAction::Quit); },
         true,
         OutputKind::Mp4,
         {"--file-selection", "--save", "--confirm-overwrite",
          "--filename=" + film + "/My animation.tavrodoc",
          "--file-filter=Tavrolin project | *.tavrodoc"},
         film + "/story",
         1,
         film + "/story.tavrodoc"},
        {"picture",
         start_picture_dialog,
         true,
         OutputKind::Mp4,
         {"--file-selection", "--filename=" + film + "/",
          "--file-filter=Pictures, SVG and Lottie | *.png *.jpg *.jpeg *.gif *.webp *.svg *.json "
          "*.lot"},
         "/pictures/cat",
         2,
         "/pictures/cat"},
        {"music",
         start_music_dialog,
         false,
         OutputKind::Mp4,
         {"--file-selection", "--filename=" + docs + "/",
          "--file-filter=Music | *.mp3 *.wav *.ogg *.m4a *.flac *.aac"},
         "/music/song.ogg",
         3,
         "/music/song.ogg"},
        {"export MP4",
         start_export_target_dialog,
         false,
         OutputKind::Mp4,
         {"--file-selection", "--save", "--confirm-overwrite",
          "--filename=" + vids + "/My animation.mp4", "--file-filter=MP4 video | *.mp4"},
         vids + "/clip",
         4,
         vids + "/clip.mp4"},
        {"export GIF",
         start_export_target_dialog,
         true,
         OutputKind::Gif,
         {"--file-selection", "--save", "--confirm-overwrite", "--filename=" + vids + "/intro.gif",
          "--file-filter=Animated GIF | *.gif"},
         vids + "/clip",
         4,
         vids + "/clip.gif"},
        {"export frames",
         start_export_target_dialog,
         true,
         OutputKind::Frames,
         {"--file-selection", "--save", "--confirm-overwrite",
          "--filename=" + vids + "/intro frames"},
         vids + "/clip frames",
         4,
         vids + "/clip frames"},
        {"hand picture",
         start_hand_picture_dialog,
         true,
         OutputKind::Mp4,
         {"--file-selection", "--filename=" + film + "/",
          "--file-filter=Hand picture, SVG or Lottie | *.png *.webp *.jpg *.jpeg *.svg *.json "
          "*.lot"},
         "/pictures/hand.png",
         5,
         "/pictures/hand.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.app = std::make_unique<EditorApp>();
        if (c.has_path) editor.app->path = films() / "intro.tavrodoc";
        editor.app->export_window.kind = c.export_kind;
        wakes = 0;
        fakes.write("zenity", c.answer + "\n");

        c.start(*editor.app, editor.ctx);
        const std::vector<DialogResult> results = results_after_workers_end();

        EXPECT_EQ(fakes.args("zenity"), c.args);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(kind_and_path(results[0]), std::pair(c.kind, c.chosen));
        if (const auto* saved = std::get_if<dialog_result::SaveAs>(&results[0])) {
            EXPECT_EQ(saved->then, FileAction::Quit);
        }
        EXPECT_EQ(wakes, 1);
    }
}

TEST_F(DialogWorkers, ASaveAsNameWithoutExtensionGetsTavrodoc) {
    const std::pair<std::string, std::string> cases[] = {
        {"story", "story.tavrodoc"}, {"story.json", "story.json"},   {".story", ".story.tavrodoc"},
        {"name.", "name."},          {"archive.tar", "archive.tar"},
    };
    for (const auto& [answer, saved] : cases) {
        SCOPED_TRACE(answer);
        editor.app = std::make_unique<EditorApp>();
        fakes.write("zenity", (films() / answer).string() + "\n");
        start_save_as_dialog(*editor.app, editor.ctx, std::nullopt);
        const std::vector<DialogResult> results = results_after_workers_end();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(kind_and_path(results[0]), std::pair(std::size_t{1}, films() / saved));
        EXPECT_EQ(std::get<dialog_result::SaveAs>(results[0]).then, std::nullopt);
    }
}

TEST_F(DialogWorkers, StartFoldersFallBackToThePlaceThatExists) {
    struct Case {
        const char* name;
        Starter start;
        std::optional<fs::path> project;
        bool documents;
        bool videos;
        std::string filename;
    };
    const fs::path intro = films() / "intro.tavrodoc";
    const Case cases[] = {
        {"open without Documents", start_open_dialog, std::nullopt, false, true, "./"},
        {"open beside a bare file name", start_open_dialog, fs::path("intro.tavrodoc"), true, true,
         "./"},
        {"music beside the project", start_music_dialog, intro, true, true, films().string() + "/"},
        {"export without Videos", start_export_target_dialog, intro, true, false,
         films().string() + "/intro.mp4"},
        {"export without Videos or a file", start_export_target_dialog, std::nullopt, true, false,
         documents().string() + "/My animation.mp4"},
        {"export of a bare file name", start_export_target_dialog, fs::path("intro.tavrodoc"), true,
         false, documents().string() + "/intro.mp4"},
        {"export with nothing", start_export_target_dialog, std::nullopt, false, false,
         "./My animation.mp4"},
        {"export of a dotted stem", start_export_target_dialog, films() / "archive.tar.tavrodoc",
         false, false, films().string() + "/archive.tar.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(documents());
        fs::remove_all(videos());
        if (c.documents) fs::create_directories(documents());
        if (c.videos) fs::create_directories(videos());
        editor.app = std::make_unique<EditorApp>();
        editor.app->path = c.project;
        fakes.write("zenity", "", 1);

        c.start(*editor.app, editor.ctx);
        results_after_workers_end();

        const std::optional<Args> args = fakes.args("zenity");
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(args->at(args->at(1) == "--save" ? 3 : 1), "--filename=" + c.filename);
    }
}

TEST_F(DialogWorkers, ACancelSendsNothingAndWakesNothing) {
    fakes.write("zenity", "", 1);
    start_save_as_dialog(*editor.app, editor.ctx, FileAction::Quit);
    EXPECT_TRUE(results_after_workers_end().empty());
    EXPECT_TRUE(fakes.args("zenity").has_value());
    EXPECT_EQ(wakes, 0);
}

TEST_F(DialogWorkers, KdialogStandsInForZenity) {
    fs::create_directories(documents());
    fakes.write("kdialog", films().string() + "/story\n");

    start_open_dialog(*editor.app, editor.ctx);
    std::vector<DialogResult> results = results_after_workers_end();
    EXPECT_EQ(fakes.args("kdialog"), (Args{"--getopenfilename", documents().string(),
                                           "Tavrolin project (*.tavrodoc *.quorvel *.json)"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(kind_and_path(results[0]), std::pair(std::size_t{0}, films() / "story"));

    editor.app = std::make_unique<EditorApp>();
    start_save_as_dialog(*editor.app, editor.ctx, std::nullopt);
    results = results_after_workers_end();
    EXPECT_EQ(fakes.args("kdialog"),
              (Args{"--getsavefilename", documents().string() + "/My animation.tavrodoc",
                    "Tavrolin project (*.tavrodoc)"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(kind_and_path(results[0]), std::pair(std::size_t{1}, films() / "story.tavrodoc"));
}

// Without a dialog program the editor's own field asks, starting where the dialog would have:
// a save's proposed file in its folder, an open's folder. While it asks, no other dialog starts.
TEST_F(DialogWorkers, WithNoDialogProgramTheEditorsOwnFieldAsks) {
    fs::create_directories(documents());
    fs::create_directories(videos());
    const struct {
        const char* name;
        Starter start;
        DialogKind kind;
        fs::path path;
        const char* filter;
        const char* extension;
        fs::path chosen;  // what the prompt makes of films/story
        std::size_t result;
    } cases[] = {
        {"save as",
         [](EditorApp& app, GuiCtx& ctx) { start_save_as_dialog(app, ctx, FileAction::Quit); },
         DialogKind::save, documents() / "My animation.tavrodoc", "Tavrolin project (.tavrodoc)",
         "tavrodoc", films() / "story.tavrodoc", 1},
        {"open", start_open_dialog, DialogKind::open, documents() / "",
         "Tavrolin project (.tavrodoc, .quorvel, .json)", "", films() / "story", 0},
        {"music", start_music_dialog, DialogKind::open, documents() / "",
         "Music (.mp3, .wav, .ogg, .m4a, .flac, .aac)", "", films() / "story", 3},
        {"export GIF",
         [](EditorApp& app, GuiCtx& ctx) {
             app.export_window.kind = OutputKind::Gif;
             start_export_target_dialog(app, ctx);
         },
         DialogKind::save, videos() / "My animation.gif", "Animated GIF (.gif)", "gif",
         films() / "story.gif", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.app = std::make_unique<EditorApp>();
        c.start(*editor.app, editor.ctx);
        ASSERT_TRUE(editor.app->path_prompt);
        PathPrompt& prompt = *editor.app->path_prompt;
        EXPECT_EQ(prompt.kind, c.kind);
        EXPECT_EQ(prompt.path, c.path.string());
        EXPECT_EQ(prompt.filter, c.filter);
        EXPECT_EQ(prompt.extension, c.extension);
        EXPECT_FALSE(editor.app->status);
        const std::pair<std::size_t, fs::path> made =
            kind_and_path(prompt.make_result(films() / "story"));
        EXPECT_EQ(made, std::pair(c.result, c.chosen));

        start_hand_picture_dialog(*editor.app, editor.ctx);
        EXPECT_EQ(editor.app->path_prompt->path, c.path.string()) << "the field keeps asking";
        EXPECT_TRUE(results_after_workers_end().empty()) << "no thread holds a sending end";
    }
}

TEST_F(DialogWorkers, ADialogStillOpenIsClosedWithTheEditorAndSendsNothing) {
    fakes.write_waiting("zenity");
    start_open_dialog(*editor.app, editor.ctx);
    const pid_t dialog = fakes.waiting_pid("zenity");

    close_open_dialogs();

    EXPECT_TRUE(results_after_workers_end().empty());
    test::expect_group_ended(dialog);
    EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace tav
