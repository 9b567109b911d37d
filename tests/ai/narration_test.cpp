#include "ai/narration.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/ai_time_limits.h"
#include "ai/model_voice.h"
#include "ai/narration_clip.h"
#include "ai/speech_voices.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PythonEnvWorld;

const fs::path narration_stand_ins = fs::path(TAV_SOURCE_DIR) / "tests/ai/stand_ins";

std::vector<std::string> narration_folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A machine on which all three routes are there and each notes its run in runs.log: an espeak-ng
// on PATH ("espeak ARGS"), the speech program with the kokoro voice's dictionaries ("speech
// ARGS"), and the private environment's Python ("python ARGS"). Each speaks through Debian's
// espeak-ng into the file it is asked for.
class RouteWorld {
  public:
    RouteWorld() {
        fs::create_directories(voice_dir("kokoro"));
        for (const char* name : {"lexicon-us-en.txt", "lexicon-gb-en.txt"})
            test::write_file(voice_dir("kokoro") / name, "hello həlˈoʊ\n");
        fs::create_directories(world_.root() / "run");
        fs::permissions(world_.root() / "run", fs::perms(0700));
        const std::string log = world_.runs_path().string();
        PythonEnvWorld::write_program(
            world_.bin() / "espeak-ng",
            fmt::format("echo \"espeak $*\" >> '{}'\nexec /usr/bin/espeak-ng \"$@\"\n", log));
        PythonEnvWorld::write_program(
            speech_program_path(),
            fmt::format("echo \"speech $*\" >> '{}'\n"
                        "for a; do case $a in --output-filename=*) out=${{a#*=}} ;; esac; done\n"
                        "/usr/bin/espeak-ng -w \"$out\" hello\n",
                        log));
        PythonEnvWorld::write_program(
            venv_python(),
            fmt::format("echo \"python $*\" >> '{}'\n"
                        "while [ $# -gt 0 ]; do [ \"$1\" = --out ] && out=$2; shift; done\n"
                        "/usr/bin/espeak-ng -w \"$out\" hello\n",
                        log));
    }

    const PythonEnvWorld& world() const { return world_; }

    // The first word of each run noted.
    std::vector<std::string> programs() const {
        std::vector<std::string> found;
        for (const std::string& line : world_.runs())
            found.push_back(line.substr(0, line.find(' ')));
        return found;
    }

  private:
    PythonEnvWorld world_;
    test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", (world_.root() / "run").string()};
};

TEST(SpeakNarration, BlankOrOverlongTextStartsNoProgram) {
    const RouteWorld routes;
    const std::string too_long_message =
        "The narration is too long to speak (20001 characters; at most 20000). Split it over "
        "several items.";
    std::string accented_20001;
    for (int i = 0; i < 20001; ++i)
        accented_20001 += "é";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "There are no words to speak."},
        {" \t\r\n ", "There are no words to speak."},
        {"\u3000\u00A0\u2029", "There are no words to speak."},  // Unicode white space only
        {std::string(20001, 'a'), too_long_message.c_str()},
        {accented_20001, too_long_message.c_str()},  // characters counted, not bytes
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text.substr(0, 8));
        const fs::path out = routes.world().root() / "narration-1";
        for (const char* model : {"system", "kokoro", "omnivoice"}) {
            const auto clip = speak_narration(model, "af_heart", text, out);
            ASSERT_FALSE(clip);
            EXPECT_EQ(clip.error(), message);
        }
        EXPECT_FALSE(fs::exists(narration_clip_path(out)));
    }
    EXPECT_TRUE(routes.programs().empty());

    // 20000 characters of two bytes each are spoken.
    const auto spoken =
        speak_narration("system", "", accented_20001.substr(2), routes.world().root() / "long");
    EXPECT_EQ(routes.programs(), std::vector<std::string>{"espeak"});
    EXPECT_TRUE(spoken) << spoken.error();
}

TEST(SpeakNarration, TheModelIdPicksTheRoute) {
    const RouteWorld routes;
    const struct {
        const char* model;
        const char* program;
    } cases[] = {
        {"system", "espeak"},
        // The speech program's voices never go to the model runner, environment or not.
        {"kokoro", "speech"},
        {"System", "python"},  // "system" only byte for byte
        {"omnivoice", "python"},
        {"no-such-model", "python"},
    };
    for (const auto& [model, program] : cases) {
        SCOPED_TRACE(model);
        fs::remove(routes.world().runs_path());
        const fs::path out = routes.world().root() / model / "narration-7.mp3";
        fs::create_directories(out.parent_path());
        const auto clip = speak_narration(model, "af_heart", "Hello there.", out);
        ASSERT_TRUE(clip) << clip.error();
        EXPECT_EQ(clip->path, out.parent_path() / "narration-7.wav");
        EXPECT_GT(clip->secs, 0.1f);
        EXPECT_EQ(routes.programs(), std::vector<std::string>{program});
        // Only the clip is left: no temporary, no text file.
        EXPECT_EQ(narration_folder_names(out.parent_path()),
                  std::vector<std::string>{"narration-7.wav"});
    }
}

// A failed recording keeps the item's last clip byte for byte and leaves nothing beside it.
TEST(SpeakNarration, AFailureKeepsTheOldClip) {
    const RouteWorld routes;
    PythonEnvWorld::write_program(venv_python(), "echo 'it broke' >&2\nexit 3\n");
    const fs::path folder = routes.world().root() / "media";
    fs::create_directories(folder);
    test::write_file(folder / "narration-2.wav", "the old clip");
    const auto clip = speak_narration("omnivoice", "", "Hello there.", folder / "narration-2");
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error(), "The voice model failed: it broke");
    EXPECT_EQ(test::read_file(folder / "narration-2.wav"), "the old clip");
    EXPECT_EQ(narration_folder_names(folder), std::vector<std::string>{"narration-2.wav"});
}

// A model run that is stopped: the runner's message as it is, the old clip kept, and neither the
// temporary clip nor the text file left behind.
TEST(SpeakNarration, AStoppedModelRunKeepsTheOldClip) {
    test::within(60s, [] {
        const RouteWorld routes;
        PythonEnvWorld::write_program(venv_python(), "exec sleep 30\n");
        const fs::path folder = routes.world().root() / "media";
        fs::create_directories(folder);
        test::write_file(folder / "narration-2.wav", "the old clip");
        set_ai_time_limits({.model_run = 300ms});
        const auto clip = speak_narration("omnivoice", "", "Hello there.", folder / "narration-2");
        set_ai_time_limits({});
        ASSERT_FALSE(clip);
        EXPECT_EQ(clip.error(), "The voice model didn't finish within 1 minutes and was stopped.");
        EXPECT_EQ(test::read_file(folder / "narration-2.wav"), "the old clip");
        EXPECT_EQ(narration_folder_names(folder), std::vector<std::string>{"narration-2.wav"});
        EXPECT_TRUE(test::no_children_left());
    });
}

TEST(SpeakNarration, TheModelRouteNeedsTheEnvironment) {
    const PythonEnvWorld world;
    const auto clip = speak_narration("omnivoice", "", "Hello there.", world.root() / "n");
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error(),
              "That voice model isn't installed yet. Open Voice & music to install it.");
    EXPECT_EQ(narration_folder_names(world.root()),
              (std::vector<std::string>{"bin", "data", "home", "templates"}));
}

// Error output and what the message makes of it.
TEST(SpeakWithModel, AFailedRunGivesTheLastErrorLine) {
    const PythonEnvWorld world;
    const struct {
        const char* errors;  // printf format
        const char* message;
    } cases[] = {
        {"", "The voice model failed: unknown error"},
        {"warning\\nboom\\n", "The voice model failed: boom"},
        {"warning\\r\\nboom\\r\\n", "The voice model failed: boom"},
        {"no line break", "The voice model failed: no line break"},
        {"bad \\377 byte\\n", "The voice model failed: bad \xEF\xBF\xBD byte"},
    };
    for (const auto& [errors, message] : cases) {
        SCOPED_TRACE(errors);
        PythonEnvWorld::write_program(venv_python(),
                                      fmt::format("printf '{}' >&2\nexit 1\n", errors));
        const fs::path clip = world.root() / "clip.wav";
        const auto spoken = speak_with_model("omnivoice", "", "Hello.", clip);
        ASSERT_FALSE(spoken);
        EXPECT_EQ(spoken.error(), message);
        EXPECT_FALSE(fs::exists(narration_text_path(clip)));
    }
}

// Debian's python3 as the environment's interpreter, on the stand-in kokoro.
class RealModelVoice : public ::testing::Test {
  protected:
    RealModelVoice() {
        fs::create_directories(world_.venv() / "bin");
        fs::create_symlink("/usr/bin/python3", world_.venv() / "bin/python");
    }

    std::expected<NarrationClip, std::string> record(const fs::path& out, std::string_view text) {
        return write_narration_clip(narration_clip_path(out), [&](const fs::path& file) {
            return speak_with_model("kokoro", "", text, file);
        });
    }

    std::string calls() const { return test::read_file(world_.root() / "calls.log"); }

    PythonEnvWorld world_{true};
    test::ScopedEnv python_path_{"PYTHONPATH", narration_stand_ins.string()};
    test::ScopedEnv no_bytecode_{"PYTHONDONTWRITEBYTECODE", "1"};
    test::ScopedEnv calls_{"STAND_IN_LOG", (world_.root() / "calls.log").string()};
};

TEST_F(RealModelVoice, SpeaksAClipInTheDefaultVoice) {
    const fs::path folder = world_.root() / "media";
    fs::create_directories(folder);
    const auto clip = record(folder / "narration-5", "  One two three four five.\n");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip->path, folder / "narration-5.wav");
    EXPECT_NEAR(clip->secs, 0.5f, 0.05f);  // the stand-in gives 0.1 s a word
    EXPECT_NE(calls().find("KPipeline lang_code=a"), std::string::npos) << calls();
    EXPECT_NE(calls().find("voice=af_heart"), std::string::npos) << calls();
    EXPECT_EQ(narration_folder_names(folder), std::vector<std::string>{"narration-5.wav"});
}

TEST_F(RealModelVoice, TheModelsLastErrorLineIsTheMessage) {
    const test::ScopedEnv fail("STAND_IN_FAIL", "boom");
    const fs::path folder = world_.root() / "media";
    fs::create_directories(folder);
    const auto clip = record(folder / "narration-5", "Hello.");
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error(), "The voice model failed: boom");
    EXPECT_TRUE(fs::is_empty(folder));
}

// Debian's espeak-ng, for real.
TEST(SpeakNarration, TheSystemVoiceSpeaksAClip) {
    const test::TempDir temp;
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");
    const auto clip =
        speak_narration("system", "ignored", "It cost $4.50 at 9:30 in 2024.", temp.path() / "n");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip->path, temp.path() / "n.wav");
    EXPECT_GT(clip->secs, 1.0f);
    EXPECT_TRUE(test::read_file(clip->path).starts_with("RIFF"));
}

}  // namespace
}  // namespace tav
