/*
 * Runs the background workers directly on the test's thread and inspects the outcome each sends
 * through its channel. Reply owns the channel, and its only() insists on exactly one outcome of
 * the expected type, so a worker has to finish before the answer is read. Most tests that touch
 * the AI folder build a PythonEnvWorld first, because ai_dir() and the log of program runs belong
 * to that world. The voice-over and music tests that make a clip measure the resulting file. The
 * engine download runs in a child process, which reports through its exit code and stderr.
 */
#include "app/job_workers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ai/ai_paths.h"
#include "ai/clip_length.h"
#include "ai/model_catalogue.h"
#include "app/job_start.h"
#include "mcp/tools/session_media.h"
#include "model/project.h"
#include "tests/ai/python_env_world.h"
#include "tests/app/engine_index.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace task_outcome;

// A worker's reply end and what it sent, run on the test's own thread.
struct Reply {
    Channel<TaskOutcome> channel = make_channel<TaskOutcome>();
    JobReply reply() const { return JobReply{channel.tx, nullptr}; }

    // The one outcome sent, of the expected kind.
    template <class T>
    T only() {
        // The worker has already returned, so a receive that does not wait is enough, and an empty
        // channel means that it sent nothing.
        auto first = channel.rx.try_recv();
        EXPECT_TRUE(first.has_value()) << "nothing was sent";
        EXPECT_FALSE(channel.rx.try_recv().has_value()) << "more than one outcome";
        // The ASSERT macros cannot be used in a function that returns a value. A missing or wrong
        // outcome is recorded as a failure and a default T is returned, where std::get would
        // throw.
        if (!first || !std::holds_alternative<T>(*first)) {
            ADD_FAILURE() << "another kind of outcome";
            return T{};
        }
        return std::get<T>(std::move(*first));
    }
};

// Runs the clean-up and returns its error, with no value for success. The outcome has the same
// type as a model install and is told apart by its id.
std::optional<std::string> cleanup() {
    Reply sent;
    python_cleanup_worker(sent.reply());
    const ModelInstalled outcome = sent.only<ModelInstalled>();
    EXPECT_EQ(outcome.id, "cleanup");
    return outcome.error;
}

std::optional<std::string> repair() {
    Reply sent;
    ai_repair_worker(sent.reply());
    const ModelInstalled outcome = sent.only<ModelInstalled>();
    EXPECT_EQ(outcome.id, "repair");
    return outcome.error;
}

TEST(PythonCleanupWorker, RemovesTheOldPythonSetupButNothingElse) {
    test::PythonEnvWorld world;
    fs::create_directories(ai_dir() / "venv/lib/site-packages");
    test::write_file(ai_dir() / "venv/lib/site-packages/torch.py", "x");
    fs::create_directories(ai_dir() / "models/yue");
    test::write_file(ai_dir() / "install.log", "kept\n");
    fs::create_directories(ai_dir() / "voices");
    EXPECT_EQ(cleanup(), std::nullopt);
    // Comparing the whole folder's names catches both a leftover and something removed by mistake.
    // The venv and models folders go with all they hold.
    EXPECT_EQ(test::names_in(ai_dir()), (std::set<std::string>{"install.log", "voices"}));
}

TEST(PythonCleanupWorker, TakesEveryNameButLeavesWhatLinksPointTo) {
    test::PythonEnvWorld world;
    const fs::path elsewhere = world.root() / "elsewhere";
    fs::create_directories(elsewhere);
    test::write_file(elsewhere / "keep", "x");
    for (const char* name : {"venv", "bootstrap", "heartlib", "yue", "models"})
        fs::create_directories(ai_dir() / name);
    // The link has to go while its target stays: a removal that followed it would delete the file
    // named keep.
    fs::create_directory_symlink(elsewhere, ai_dir() / "hf-cache");
    // This list does not block the clean-up and is removed as well, since the folder must end up
    // empty.
    test::write_file(ai_dir() / "wanted.txt", "kokoro\n");  // a voice without Python
    EXPECT_EQ(cleanup(), std::nullopt);
    EXPECT_EQ(test::names_in(ai_dir()), std::set<std::string>{});
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));
}

TEST(PythonCleanupWorker, RefusesWhileAWantedModelNeedsPython) {
    test::PythonEnvWorld world;
    fs::create_directories(ai_dir() / "venv/bin");
    fs::create_directories(ai_dir() / "models");
    // One model that needs Python is enough to refuse, wherever it stands in the list. The refusal
    // has to come before the first removal, as all three names must still be there.
    test::write_file(ai_dir() / "wanted.txt", "kokoro\nchatterbox\n");
    EXPECT_EQ(cleanup(), "The Python setup is still used by a model.");
    EXPECT_EQ(test::names_in(ai_dir()), (std::set<std::string>{"models", "venv", "wanted.txt"}));
}

TEST(PythonCleanupWorker, AFolderThatWontGoEndsTheJob) {
    test::PythonEnvWorld world;
    // Deleting inner takes write permission on locked, the folder that holds it.
    fs::create_directories(ai_dir() / "bootstrap/locked/inner");
    fs::create_directories(ai_dir() / "models");
    // Permission bits do not stop root, so under root the removal would succeed and the test would
    // prove nothing.
    if (geteuid() == 0) {
        // The clean-up runs as nobody: the tree becomes nobody's, its folders on the way open.
        for (fs::path up = ai_dir(); up != world.root().parent_path(); up = up.parent_path())
            fs::permissions(up, fs::perms(0755));
        for (const auto& entry : fs::recursive_directory_iterator(ai_dir()))
            ASSERT_EQ(lchown(entry.path().c_str(), test::unprivileged_id, test::unprivileged_id),
                      0);
        // The recursive walk visits what is inside the folder but not the folder itself. Removing
        // its entries needs write permission on it too.
        ASSERT_EQ(chown(ai_dir().c_str(), test::unprivileged_id, test::unprivileged_id), 0);
    }
    // Can be listed and entered but not written to, so inner cannot be taken out of it. This comes
    // after the change of owner, which needs the walk to be finished.
    fs::permissions(ai_dir() / "bootstrap/locked", fs::perms(0500));
    // The answer comes back as a string, with "removed" standing for success so that it cannot be
    // confused with an error.
    const std::optional<std::string> error =
        test::as_unprivileged_user([] { return cleanup().value_or("removed"); });
    // Made writable again before the checks, so that the tree can be deleted whatever they find.
    fs::permissions(ai_dir() / "bootstrap/locked", fs::perms(0700));
    // The message names the top folder being removed, not the locked one inside it where the
    // removal failed.
    EXPECT_EQ(error,
              "Couldn't remove " + (ai_dir() / "bootstrap").string() + ": Permission denied");
    EXPECT_TRUE(fs::exists(ai_dir() / "models")) << "the names after it are left";
}

TEST(AiRepairWorker, WithNoModelWantedMakesTheEnvironmentAgain) {
    // Blank lines in either line-ending style, an empty file and a missing file all count as no
    // model wanted.
    for (const char* const wanted : std::array<const char*, 4>{"", "\n", "\r\n", nullptr}) {
        SCOPED_TRACE(wanted ? nlohmann::json(wanted).dump() : "no wanted.txt");
        test::PythonEnvWorld world;
        test::PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(0));
        fs::create_directories(world.venv() / "lib");
        // Stands for the contents of a broken environment. If it is gone afterwards, the folder
        // was made anew and not just added to.
        test::write_file(world.venv() / "lib/old-package", "old");
        if (wanted) test::write_file(ai_dir() / "wanted.txt", wanted);
        EXPECT_EQ(repair(), std::nullopt);
        EXPECT_FALSE(fs::exists(world.venv() / "lib/old-package"));
        EXPECT_TRUE(fs::exists(venv_python()));
        EXPECT_EQ(world.runs().back(), "uv venv --python 3.12 --seed " + world.venv().string());
    }
}

TEST(AiRepairWorker, InstallsTheWantedModelsInOrderUntilOneFails) {
    const struct {
        // Neither composer nor system needs a program run to be installed. In the last case the
        // unknown first name ends the job, so chatterbox after it is never started.
        const char* wanted;
        std::optional<std::string> error;
    } cases[] = {
        {"composer\r\nsystem\r\n", std::nullopt},  // carriage returns dropped
        {"composer\n\n", std::nullopt},            // a blank last line is no model
        {"no-such-model\nchatterbox\n",
         "Unknown model 'no-such-model'. Options: system, kokoro, omnivoice, kitten, chatterbox, "
         "composer, heartmula, yue2, acestep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nlohmann::json(c.wanted).dump());
        test::PythonEnvWorld world;
        // A working uv is put in place so that a run that should not happen would appear in the
        // log.
        test::PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(0));
        test::write_file(ai_dir() / "wanted.txt", c.wanted);
        EXPECT_EQ(repair(), c.error);
        EXPECT_EQ(world.runs(), std::vector<std::string>{})
            << "no environment is made while models are wanted, and none after a failure";
        // The list is only read: its carriage returns and blank lines stay, and a failed name is
        // not taken out.
        EXPECT_EQ(test::read_file(ai_dir() / "wanted.txt"), c.wanted);
    }
}

TEST(MachineCheckWorker, AsksEveryCatalogueModel) {
    test::PythonEnvWorld world;
    Reply sent;
    machine_check_worker(sent.reply());
    const MachineChecked checked = sent.only<MachineChecked>();
    // The text depends on the machine, so it is only required to be there.
    EXPECT_FALSE(checked.report.os.empty());
    // In a fresh world only the two models that need no installation count as installed. Comparing
    // whole maps also demands an entry for each model in the catalogue, including those that are
    // absent.
    std::map<std::string, bool> expected;
    for (const AiModel& model : ai_models())
        expected.emplace(model.id, model.id == "system" || model.id == "composer");
    EXPECT_EQ(checked.installed, expected);
}

TEST(ModelInstallWorker, SendsTheIdWithTheInstallersAnswer) {
    test::PythonEnvWorld world;
    for (const auto& [id, error] :
         {std::pair<std::string, std::optional<std::string>>{"composer", std::nullopt},
          {"no-such-model",
           "Unknown model 'no-such-model'. Options: system, kokoro, omnivoice, kitten, chatterbox, "
           "composer, heartmula, yue2, acestep"}}) {
        Reply sent;
        model_install_worker(id, sent.reply());
        const ModelInstalled outcome = sent.only<ModelInstalled>();
        // The id comes back as it was given even when no such model exists, so the receiver can
        // tell which request failed.
        EXPECT_EQ(outcome.id, id);
        EXPECT_EQ(outcome.error, error);
    }
}

TEST(VoiceOverWorker, TheComputerVoiceSpeaksIntoTheProjectsMediaFolder) {
    test::TempDir temp;
    // Keeps the application's data inside the temporary folder instead of the user's own.
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    const fs::path project = temp.path() / "intro.tavrodoc";
    // The project file itself is never written: the base is formed from its name and the item's
    // id. It has no extension, and the worker's finished clip adds .wav.
    const fs::path base = narration_clip_base(project, 12);
    EXPECT_EQ(base, temp.path() / "intro media" / "narration-12");
    Reply sent;
    voice_over_worker({.item_id = 12,
                       .words = "Prices rose by three percent.",
                       .model = "system",
                       .voice = "default",
                       .clip = base},
                      sent.reply());
    const VoiceOverMade made = sent.only<VoiceOverMade>();
    // The request's values travel back with the clip, so the outcome tells what was spoken, and
    // for which item, without any other record.
    EXPECT_EQ(made.item_id, 12u);
    EXPECT_EQ(made.words, "Prices rose by three percent.");
    EXPECT_EQ(made.model, "system");
    EXPECT_EQ(made.voice, "default");
    ASSERT_TRUE(made.clip) << made.clip.error();
    EXPECT_EQ(made.clip->path, temp.path() / "intro media" / "narration-12.wav");
    EXPECT_GT(made.clip->secs, 0.5f);
    // The length sent must be the one measured from the file, so the two are equal without a
    // tolerance.
    EXPECT_EQ(clip_length(made.clip->path), made.clip->secs);
}

TEST(VoiceOverWorker, BlankWordsAreAFailure) {
    Reply sent;
    // The clip path can stay empty because blank words fail before a file is needed. The item's id
    // is returned with the failure all the same.
    voice_over_worker({.item_id = 3, .words = "  ", .model = "system", .voice = "", .clip = {}},
                      sent.reply());
    const VoiceOverMade made = sent.only<VoiceOverMade>();
    EXPECT_EQ(made.item_id, 3u);
    EXPECT_EQ(made.clip, std::unexpected(std::string("There are no words to speak.")));
}

TEST(MusicWorker, TheComposerMakesTenSecondsForAShortBoard) {
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    Project project = new_project();
    Element item = new_element(project, Drawing{"Rocket"}, {0, 0});
    item.draw_secs = 2.0f;
    item.pause_secs = 1.0f;
    project.elements.push_back(item);
    // The draw, pause and closing hold set here come to 4 seconds, yet music_bed_secs answers 10.
    project.end_hold_secs = 1.0f;
    const float secs = music_bed_secs(project);
    EXPECT_EQ(secs, 10.0f);
    Reply sent;
    music_worker({.model = "composer",
                  .mood = "Calm",
                  .prompt = "",
                  .secs = secs,
                  .out = temp.path() / "music-calm-1700000000"},
                 sent.reply());
    const MusicMade made = sent.only<MusicMade>();
    ASSERT_TRUE(made.file) << made.file.error();
    EXPECT_EQ(*made.file, temp.path() / "music-calm-1700000000.wav");
    EXPECT_EQ(made.bpm, 72.0f);
    const std::optional<float> length = clip_length(*made.file);
    ASSERT_TRUE(length);
    // The length is read back from the written file, so a hundredth of a second of difference is
    // allowed.
    EXPECT_NEAR(*length, 10.0f, 0.01f);
}

TEST(MusicWorker, AFailureCarriesNoTempo) {
    test::PythonEnvWorld world;
    Reply sent;
    // This model is not installed in a fresh world. The mood is the one that gave the composer 72
    // beats a minute, so a tempo filled in from the mood alone would show.
    music_worker({.model = "heartmula",
                  .mood = "Calm",
                  .prompt = "",
                  .secs = 10.0f,
                  .out = world.root() / "music"},
                 sent.reply());
    const MusicMade made = sent.only<MusicMade>();
    EXPECT_EQ(made.file, std::unexpected(std::string(
                             "That music model isn't installed yet. Open Voice & music to "
                             "install it.")));
    EXPECT_EQ(made.bpm, std::nullopt);
}

// Serves a wheel holding the stand-in engine from a package index on 127.0.0.1, runs the
// download worker, writes what it sent to stderr and exits with 0 when it loaded the engine.
[[noreturn]] void download_from_fixture_index() {
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    // Removed for the run, so that a value set outside the test cannot influence which engine is
    // used.
    test::ScopedEnv no_engine{"BRENSO_THORVG", std::nullopt};
    // Requests to the local server go straight to it even where the machine has a proxy
    // configured.
    test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    test::FixtureServer server;
    // An exit code of its own keeps a package index that could not be set up apart from a failed
    // download, which exits with 1.
    if (!test::serve_engine_index(server, temp.path(), TAV_FAKE_THORVG_GOOD)) std::exit(2);
    Reply sent;
    thorvg_download_worker(sent.reply());
    const ThorVgFetched fetched = sent.only<ThorVgFetched>();
    // EXPECT_EXIT matches its pattern against the child's stderr, so the version or the error has
    // to be written there. On a mismatch the text also shows why the download failed.
    std::cerr << (fetched.version ? "ok: " + *fetched.version
                                  : "error: " + fetched.version.error());
    // An error never equals the version string, so both a failure and a wrong version exit with 1.
    std::exit(fetched.version == "1.12.3" ? 0 : 1);
}

// The download loads the engine into the process for good: it runs in a child of its own,
// started afresh, as earlier tests may have left threads running.
TEST(ThorvgDownloadWorker, FetchesTheEngineFromThePackageIndex) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both conditions must hold: the exit code and the matching text on stderr.
    EXPECT_EXIT(download_from_fixture_index(), testing::ExitedWithCode(0), "ok: 1.12.3");
}

}  // namespace
}  // namespace tav
