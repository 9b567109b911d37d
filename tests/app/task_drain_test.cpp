/*
 * Feeds worker outcomes through the editor's result channel and checks what a drain does with
 * them: end the tasks listed under the outcome's key, change the project or a window's state, and
 * set the status line. Outcomes are mostly sent by hand, with a task listed to match; where a real
 * job runs, the test waits for its waker before it drains. The card frame cache lives outside the
 * editor, so a test that adds to it must also remove what is left.
 */
#include "app/task_drain.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/model_catalogue.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "model/data_folder.h"
#include "render/card_frames.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace task_outcome;
using namespace std::chrono_literals;

// Keys come back in list order, so a comparison also checks that the remaining tasks keep their
// order.
std::vector<std::string> task_keys(const EditorApp& app) {
    std::vector<std::string> keys;
    for (const Task& task : app.tasks)
        keys.push_back(task.key);
    return keys;
}

// An editor whose data folder and home are its own, with a few tasks listed and one item.
struct DrainFixture : test::EditorFixture {
    DrainFixture() {
        app->project = new_project();
        app->project.elements.push_back(new_element(app->project, Drawing{"Rocket"}, {0, 0}));
        app->project.elements.push_back(new_element(app->project, Drawing{"Star"}, {10, 0}));
        item_id = app->project.elements.front().id;
        next_frame(1.0);
    }

    // Lists a task with no job behind it, which is enough because a drain finds tasks by key.
    void list(std::string key) { app->tasks.push_back(Task{"working…", std::move(key)}); }
    void send(TaskOutcome outcome) { app->task_results.tx.send(std::move(outcome)); }
    void drain() { drain_task_outcomes(*app, ctx); }
    Element& item(std::size_t index) { return app->project.elements.at(index); }

    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    uint64_t item_id = 0;
};

// Stands in for a worker's success. The clip's path is built from the id, so 7 gives
// /media/narration-7.wav, and is just a value here: no audio is written.
VoiceOverMade voice_over(uint64_t id, std::string words, float secs) {
    return VoiceOverMade{
        .item_id = id,
        .words = std::move(words),
        .model = "system",
        .voice = "default",
        .clip = NarrationClip{fs::path("/media") / fmt::format("narration-{}.wav", id), secs}};
}

TEST(TaskDrain, FailuresShowTheirTextUnchangedAndEndOnlyTheirOwnTask) {
    const struct {
        TaskOutcome outcome;
        std::string key;
    } cases[] = {
        {ModelInstalled{"kokoro", "Couldn't download the voice."}, "install:kokoro"},
        {ModelInstalled{"cleanup", "The Python setup is still used by a model."},
         "install:cleanup"},
        {VoiceOverMade{.item_id = 7,
                       .words = "hi",
                       .model = "system",
                       .voice = "",
                       .clip = std::unexpected("The computer voice failed.")},
         "narr:7"},
        {MusicMade{.file = std::unexpected("That music model isn't installed yet."), .bpm = {}},
         "music"},
        {CardEngineFetched{std::unexpected("Couldn't unpack the card engine.")}, "cards"},
        {ServiceSwitched{"The service didn't start.", true}, "service"},
        {JobStopped{"device", std::string(job_stopped_message)}, "device"},
    };
    // The key is listed twice, beside an unrelated task and one whose key is longer by an x. Both
    // exact matches must go, while `narr:7x` must survive, which a match by prefix would end too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        DrainFixture f;
        f.list(c.key + "x");
        f.list(c.key);
        f.list("other");
        f.list(c.key);
        // Set beforehand so that the last check can tell a reset from a value that was never
        // there; among these outcomes the service switch alone makes it unknown.
        f.app->agent_window.service_running = true;
        // Each outcome keeps its text in a member of its own, so the branches must be `if
        // constexpr`: those for the other types wouldn't compile.
        const std::string text = std::visit(
            [](const auto& o) -> std::string {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, ModelInstalled>) return *o.error;
                if constexpr (std::is_same_v<T, VoiceOverMade>) return o.clip.error();
                if constexpr (std::is_same_v<T, MusicMade>) return o.file.error();
                if constexpr (std::is_same_v<T, CardEngineFetched>) return o.name.error();
                if constexpr (std::is_same_v<T, ServiceSwitched>) return o.text;
                if constexpr (std::is_same_v<T, JobStopped>) return o.message;
                return "";
            },
            c.outcome);
        const Project before = f.app->project;
        f.send(c.outcome);
        f.drain();
        EXPECT_EQ(task_keys(*f.app), (std::vector<std::string>{c.key + "x", "other"}));
        EXPECT_EQ(f.app->status, text);
        EXPECT_EQ(f.app->project, before);
        EXPECT_EQ(f.app->agent_window.service_running.has_value(), c.key != "service");
    }
}

// The first item already has a voice-over with an offset of 1.5 s, which must outlive the new
// words and clip; the second has none and starts at 0. One drain takes both outcomes in the order
// they were sent, so the later one's message, with its 2.5 s, is what stays.
TEST(TaskDrain, TwoVoiceOversInOneFrameBothApplyAndTheMessageNamesTheSecond) {
    DrainFixture f;
    const uint64_t second = f.item(1).id;
    f.item(0).narration = Narration{
        .text = "old", .model = "system", .voice = "", .audio = {}, .secs = 1.0f, .offset = 1.5f};
    f.list(narration_job_key(f.item_id));
    f.list("music");
    f.list(narration_job_key(second));
    f.send(voice_over(f.item_id, "First words", 1.25f));
    f.send(voice_over(second, "Second words", 2.5f));
    f.drain();
    EXPECT_EQ(f.item(0).narration,
              (Narration{.text = "First words",
                         .model = "system",
                         .voice = "default",
                         .audio = "/media/narration-" + std::to_string(f.item_id) + ".wav",
                         .secs = 1.25f,
                         .offset = 1.5f}));
    ASSERT_TRUE(f.item(1).narration);
    EXPECT_EQ(f.item(1).narration->text, "Second words");
    EXPECT_EQ(f.item(1).narration->secs, 2.5f);
    EXPECT_EQ(f.item(1).narration->offset, 0.0f);
    EXPECT_EQ(f.app->status, "Voice-over ready (2.5 s)");
    EXPECT_EQ(task_keys(*f.app), std::vector<std::string>{"music"});
}

// An item can be deleted while its voice-over is being made. The result is then dropped without a
// message, but its task must still end or it would stay listed.
TEST(TaskDrain, AVoiceOverForADeletedItemChangesNothingAndSaysNothing) {
    DrainFixture f;
    f.list(narration_job_key(999));
    const Project before = f.app->project;
    f.send(voice_over(999, "gone", 3.0f));
    f.drain();
    EXPECT_EQ(f.app->project, before);
    EXPECT_FALSE(f.app->status);
    EXPECT_TRUE(f.app->tasks.empty());
}

// With Wait, the pause needed is clip + 0.3 - draw: 4.0 + 0.3 - 2.0 gives 2.3. The second and
// fourth cases come out negative, so the pause they had stays. The last gives 0.1, which is raised
// to 0.3. Flow leaves the pause alone even when the clip outlasts the drawing.
TEST(TaskDrain, WaitPacingLengthensThePauseToTheClip) {
    const struct {
        VoicePacing pacing;
        float clip;
        float draw;
        float pause;
        float expected_pause;
    } cases[] = {
        {VoicePacing::Wait, 4.0f, 2.0f, 0.5f, 2.3f},
        {VoicePacing::Wait, 1.0f, 2.0f, 0.5f, 0.5f},
        {VoicePacing::Flow, 4.0f, 2.0f, 0.5f, 0.5f},
        {VoicePacing::Wait, 1.0f, 5.0f, 0.0f, 0.0f},  // drawing alone outlasts the clip
        {VoicePacing::Wait, 4.0f, 4.2f, 0.0f, 0.3f},  // the pause is at least 0.3 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " s clip, draw " << c.draw);
        DrainFixture f;
        f.app->project.voice_pacing = c.pacing;
        f.item(0).draw_secs = c.draw;
        f.item(0).pause_secs = c.pause;
        f.send(voice_over(f.item_id, "words", c.clip));
        f.drain();
        EXPECT_FLOAT_EQ(f.item(0).pause_secs, c.expected_pause);
        EXPECT_EQ(f.item(0).draw_secs, c.draw);
    }
}

TEST(TaskDrain, AnInstalledModelIsNamedByItsCatalogueTitle) {
    // Taken from the catalogue's first entry, so the test doesn't depend on which models are
    // listed. `cleanup` and `repair` travel as model ids but have messages of their own, and an
    // unknown id gets a general one.
    const std::string title(ai_models().front().title);
    const std::string id(ai_models().front().id);
    const struct {
        std::string id;
        std::string text;
    } cases[] = {
        {"cleanup", "Removed the old Python setup"},
        {"repair", "AI setup repaired"},
        {id, title + " is ready"},
        {"no-such-model", "Model is ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        DrainFixture f;
        f.list(std::string(device_job_key));  // the machine check that follows runs already
        f.list(install_job_key(c.id));
        f.send(ModelInstalled{c.id, std::nullopt});
        f.drain();
        EXPECT_EQ(f.app->status, c.text);
        EXPECT_EQ(task_keys(*f.app), std::vector<std::string>{"device"});
    }
}

// Takes two drains: the first ends the install and starts the machine check on a worker, the
// second takes in its report once the waker has fired. A promise can be fulfilled just once, so
// the test relies on a single wake.
TEST(TaskDrain, AnInstalledModelStartsTheMachineCheckWhoseReportReplacesTheOldOne) {
    DrainFixture f;
    // An entry the catalogue doesn't have, to show that the report replaces the whole map instead
    // of adding to it.
    f.app->voice_music_window.installed_models = {{"gone", true}};
    f.ctx.waker = std::make_shared<Waker>();
    std::promise<void> woken;
    f.ctx.waker->set([&woken] { woken.set_value(); });
    f.list(install_job_key("kokoro"));
    f.send(ModelInstalled{"kokoro", std::nullopt});
    f.drain();
    ASSERT_EQ(task_keys(*f.app), std::vector<std::string>{"device"});
    EXPECT_EQ(f.app->tasks.front().label, "Testing this computer…");
    ASSERT_EQ(woken.get_future().wait_for(120s), std::future_status::ready);
    f.drain();
    EXPECT_TRUE(f.app->tasks.empty());
    ASSERT_TRUE(f.app->voice_music_window.machine_report);
    EXPECT_EQ(f.app->voice_music_window.installed_models.size(), ai_models().size());
    EXPECT_FALSE(f.app->voice_music_window.installed_models.contains("gone"));
    EXPECT_TRUE(f.app->voice_music_window.installed_models.at("composer"));
}

TEST(TaskDrain, MusicSetsTheFileAndTempo) {
    DrainFixture f;
    f.list("music");
    f.send(MusicMade{.file = fs::path("/media/music-calm-1700000000.wav"), .bpm = 72.0f});
    f.drain();
    EXPECT_EQ(f.app->project.music, "/media/music-calm-1700000000.wav");
    EXPECT_EQ(f.app->project.music_bpm, 72.0f);
    EXPECT_EQ(f.app->status, "Music ready");
    EXPECT_TRUE(f.app->tasks.empty());
}

// A texture of one pixel, for entries that hold one.
TextureHandle some_texture(test::EditorFixture& f) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    return make_texture(f.store, 1, 1, pixel);
}

// The picture that waited is added by the cases on the engine (tests/app/engine).
TEST(TaskDrain, TheFetchedVectorEngineRetriesFailedVectorFiles) {
    DrainFixture f;
    // A null texture with nothing beside it marks a file that couldn't be drawn. Dropping the
    // vector ones lets them be tried again now that there is an engine. A null entry with a
    // `#mask` entry beside it was drawn, so it stays, and so does the failed PNG, which doesn't
    // need this engine.
    BoardTextures::Map& textures = f.app->textures.textures;
    textures.emplace("/a/failed.svg", nullptr);
    textures.emplace("/a/failed.json", nullptr);
    textures.emplace("/a/failed.lot", nullptr);
    textures.emplace("/a/drawn.svg", nullptr);  // a vector picture keeps only its stage images
    textures.emplace("/a/drawn.svg#mask", some_texture(f));
    textures.emplace("/a/failed.png", nullptr);
    textures.emplace("/a/photo.png", some_texture(f));
    f.list("thorvg");
    f.send(ThorVgFetched{"1.0.1"});
    f.drain();
    EXPECT_EQ(f.app->status, "ThorVG 1.0.1 is ready");
    std::vector<std::string> kept;
    for (const auto& [key, texture] : textures)
        kept.push_back(key);
    EXPECT_EQ(kept, (std::vector<std::string>{"/a/drawn.svg", "/a/drawn.svg#mask", "/a/failed.png",
                                              "/a/photo.png"}));
    EXPECT_TRUE(f.app->tasks.empty());
}

// Without an engine a retry would fail again, so the failed entry stays and the waiting import is
// given up. No task was listed here, so an empty list at the end shows that the drain started no
// new fetch.
TEST(TaskDrain, AFailedVectorEngineFetchDropsTheWaitingPicture) {
    DrainFixture f;
    const Project before = f.app->project;
    f.app->textures.textures.emplace("/a/failed.svg", nullptr);
    f.app->pending_vector_import = {{"/a/wave.svg", std::nullopt}};
    f.send(ThorVgFetched{std::unexpected("The ThorVG download failed.")});
    f.drain();
    EXPECT_EQ(f.app->status, "The ThorVG download failed.");
    EXPECT_FALSE(f.app->pending_vector_import);
    EXPECT_EQ(f.app->project, before);
    EXPECT_TRUE(f.app->tasks.empty()) << "no second download";
    EXPECT_TRUE(f.app->textures.textures.contains("/a/failed.svg"));
}

TEST(TaskDrain, TheFetchedCardEngineLetsFailedCardsRenderAgain) {
    DrainFixture f;
    const std::string failed = "web:00000000000049a1";
    const std::string rendering = "web:00000000000049a2";
    set_card_render(failed, CardFailed{"No card engine was found."});
    // A card still rendering isn't a failure, so its entry must stay, while the failed one is
    // removed so that the next look finds nothing and can start anew.
    set_card_render(rendering, CardRendering{});
    f.list("cards");
    f.send(CardEngineFetched{"Chrome Headless Shell 131"});
    f.drain();
    EXPECT_EQ(f.app->status, "Cards are ready (Chrome Headless Shell 131)");
    EXPECT_FALSE(load_card_frames(failed));
    EXPECT_EQ(load_card_frames(rendering), CardRender(CardRendering{}));
    EXPECT_TRUE(f.app->tasks.empty());
    // The cache outlives this editor, so the entry that is left is removed by hand; the failed one
    // is already gone.
    with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(rendering); });
}

TEST(TaskDrain, AServiceSwitchMakesTheServiceStateUnknown) {
    DrainFixture f;
    // An optional holding false still tests as true, so the EXPECT_FALSE below passes because the
    // drain emptied it, not because the value is false.
    f.app->agent_window.service_running = false;
    f.list("service");
    f.send(ServiceSwitched{"The service is running.", false});
    f.drain();
    EXPECT_FALSE(f.app->agent_window.service_running);
    EXPECT_EQ(f.app->status, "The service is running.");
    EXPECT_TRUE(f.app->tasks.empty());
}

TEST(TaskDrain, AJobWhoseWorkerThrowsEndsItsTaskWithACrashReport) {
    DrainFixture f;
    f.ctx.waker = std::make_shared<Waker>();
    std::promise<void> woken;
    f.ctx.waker->set([&woken] { woken.set_value(); });
    // An exception that left the worker's thread would end the whole program. run_job catches it
    // and still replies with an outcome for the same key, so the task ends and the waker fires.
    ASSERT_TRUE(start_job(*f.app, f.ctx, Task{"Making music…", "music"}, [](JobReply reply) {
        run_job("music", reply, []() -> TaskOutcome { throw std::runtime_error("out of notes"); });
    }));
    // Refused because the first task is still listed, which it stays until the drain even if its
    // worker has already ended.
    EXPECT_FALSE(start_job(*f.app, f.ctx, Task{"Making music…", "music"},
                           [](JobReply) { ADD_FAILURE() << "a second job of one key ran"; }));
    ASSERT_EQ(woken.get_future().wait_for(60s), std::future_status::ready);
    f.drain();
    EXPECT_TRUE(f.app->tasks.empty());
    EXPECT_EQ(f.app->status,
              "The job stopped unexpectedly. A crash report was saved in the app's logs folder.");
    // The fixture's data folder and home are fresh, so a crash report found in the logs folder
    // comes from this job.
    bool reported = false;
    for (const std::string& name : test::names_in(logs_dir()))
        reported = reported || name.starts_with("crash-");
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace tav
