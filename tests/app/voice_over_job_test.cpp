// The inspector's voice-over job end to end: the computer's voice (espeak-ng) speaks on a worker
// thread and the editor takes the clip in from its task channel.

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <semaphore>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/clip_length.h"
#include "app/edit_history.h"
#include "app/inspector_actions.h"
#include "app/job_start.h"
#include "app/task_drain.h"
#include "model/data_folder.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* spoken_words = "Prices rose by three percent.";

// An editor whose data folder and home are its own, on a project whose second item has the id 12
// and a script for the computer's voice; the words are committed, as the editor's frame would.
struct VoiceOverFixture : test::EditorFixture {
    VoiceOverFixture() {
        app->project = new_project();
        app->project.elements.push_back(new_element(app->project, Drawing{"Rocket"}, {0, 0}));
        app->project.next_id = 12;
        Element item = new_element(app->project, Drawing{"Star"}, {300, 0});
        Narration& narration = item.narration.emplace();
        narration.text = spoken_words;
        narration.model = "system";
        narration.offset = 0.5f;
        app->project.elements.push_back(std::move(item));
        app->committed = app->project;
        app->selection = index;
        ctx.waker = std::make_shared<Waker>();
        ctx.waker->set([this] { wakes.release(); });
        next_frame(1.0);
    }

    Narration& narration() { return app->project.elements.at(index).narration.value(); }

    void narrate() { run_inspector_action(*app, ctx, index, "narrate"); }

    // Waits for the worker's outcome and takes it in as the editor's frame does.
    void finish() {
        ASSERT_TRUE(wakes.try_acquire_for(120s)) << "the voice-over never came back";
        drain_task_outcomes(*app, ctx);
    }

    std::vector<std::string> task_keys() const {
        std::vector<std::string> keys;
        for (const Task& task : app->tasks)
            keys.push_back(task.key);
        return keys;
    }

    static constexpr std::size_t index = 1;
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    std::counting_semaphore<8> wakes{0};
};

TEST(VoiceOverJob, ASavedProjectsClipGoesIntoItsMediaFolder) {
    VoiceOverFixture f;
    f.app->path = f.temp.path() / "story.tavrodoc";
    // Typed but not yet recorded: the click makes it a step of its own first.
    f.narration().voice = "default";
    f.narrate();
    EXPECT_EQ(f.app->undo_stack.size(), 1u);
    EXPECT_EQ(f.app->committed, f.app->project);
    ASSERT_EQ(f.app->tasks.size(), 1u);
    EXPECT_EQ(f.app->tasks[0].label, "Making the voice-over…");
    EXPECT_EQ(f.app->tasks[0].key, "narr:12");

    // A second click while it runs starts nothing; words typed meanwhile are not spoken.
    f.narrate();
    EXPECT_EQ(f.task_keys(), std::vector<std::string>{"narr:12"});
    f.narration().text = "Typed after the click.";
    f.narration().offset = 1.5f;

    f.finish();
    EXPECT_TRUE(f.app->tasks.empty());
    const fs::path clip = f.temp.path() / "story media" / "narration-12.wav";
    ASSERT_TRUE(fs::exists(clip));
    const Narration& made = f.narration();
    EXPECT_EQ(made.audio, clip.string());
    EXPECT_GT(made.secs, 0.5f);
    EXPECT_EQ(made.secs, clip_length(clip));
    EXPECT_EQ(made.text, spoken_words);
    EXPECT_EQ(made.model, "system");
    EXPECT_EQ(made.voice, "default");
    EXPECT_EQ(made.offset, 1.5f);
    ASSERT_TRUE(f.app->status);
    EXPECT_TRUE(std::regex_match(*f.app->status, std::regex(R"(Voice-over ready \(\d+\.\d s\))")))
        << *f.app->status;
    EXPECT_EQ(test::names_in(f.temp.path() / "story media"),
              std::set<std::string>{"narration-12.wav"});
}

// Unsaved projects share the data folder's media folder and number their items alike: each clip
// gets a name of its own there, so one project never overwrites another's voice.
TEST(VoiceOverJob, AnUnsavedProjectsClipGetsANameOfItsOwn) {
    VoiceOverFixture f;
    f.narrate();
    EXPECT_EQ(f.task_keys(), std::vector<std::string>{"narr:12"});
    f.finish();
    const Narration& made = f.narration();
    ASSERT_TRUE(made.audio) << f.app->status.value_or("");
    const fs::path clip = *made.audio;
    EXPECT_EQ(clip.parent_path(), data_dir() / "media");
    EXPECT_TRUE(
        std::regex_match(clip.filename().string(), std::regex(R"(narration-12-[0-9a-f]{8}\.wav)")))
        << clip;
    EXPECT_TRUE(fs::exists(clip));

    // Another unsaved project's item 12 speaks into another file.
    const fs::path other = narration_clip_base(std::nullopt, 12);
    EXPECT_NE(other.filename().string() + ".wav", clip.filename().string());
}

TEST(VoiceOverJob, AFailureLeavesTheNarrationAndShowsWhy) {
    VoiceOverFixture f;
    f.narration().model = "kokoro";  // the speech program is not installed here
    f.narration().voice = "af_heart";
    f.app->committed = f.app->project;
    const Narration before = f.narration();
    f.narrate();
    EXPECT_EQ(f.task_keys(), std::vector<std::string>{"narr:12"});
    f.finish();
    EXPECT_TRUE(f.app->tasks.empty());
    EXPECT_EQ(f.narration(), before);
    EXPECT_EQ(f.app->status, "That voice isn't installed yet. Open Voice & music to install it.");
    EXPECT_TRUE(test::names_in(data_dir() / "media").empty());
}

TEST(VoiceOverJob, NothingStartsForAnItemWithoutNarrationOrPastTheList) {
    VoiceOverFixture f;
    run_inspector_action(*f.app, f.ctx, 0, "narrate");
    run_inspector_action(*f.app, f.ctx, 2, "narrate");
    EXPECT_TRUE(f.app->tasks.empty());
    EXPECT_FALSE(f.wakes.try_acquire_for(200ms));
}

}  // namespace
}  // namespace tav
