#include "ai/speech_program.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_time_limits.h"
#include "ai/speech_voices.h"
#include "platform/processors.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

constexpr const char* dictionary_text = "hello həlˈoʊ\nworld wˈɜːld\nsky skˈaɪ\nline lˈaɪn\n";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// A machine with the speech program installed: the data folder and the private temporary folder
// under a temporary root, both voices' dictionaries, and a fake program that notes its arguments
// one a line in args.log, its PATH and LD_LIBRARY_PATH in env.log and the words file (the part of
// the dictionary option after the comma) in words.copy, then runs `tail`. The default tail speaks
// the last argument through espeak-ng into --output-filename.
class SpeechWorld {
  public:
    SpeechWorld() {
        fs::create_directories(run());
        fs::permissions(run(), fs::perms(0700));
        for (const char* name : {"kokoro", "kitten"})
            fs::create_directories(voice_dir(name));
        test::write_file(voice_dir("kokoro") / "lexicon-us-en.txt", dictionary_text);
        test::write_file(voice_dir("kokoro") / "lexicon-gb-en.txt", dictionary_text);
        test::write_file(voice_dir("kitten") / "lexicon-en-us.txt", dictionary_text);
        install_program(speaking_tail);
    }

    static constexpr const char* speaking_tail =
        "for last; do :; done\n/usr/bin/espeak-ng -w \"$out\" \"$last\"\n";

    void install_program(const std::string& tail) const {
        const fs::path program = speech_program_path();
        fs::create_directories(program.parent_path());
        const std::string root_text = root().string();
        test::write_file(program, fmt::format(R"(#!/bin/sh
printf 'PATH=%s\nLD_LIBRARY_PATH=%s\n' "$PATH" "$LD_LIBRARY_PATH" > '{0}/env.log'
export PATH=/usr/bin:/bin
: > '{0}/args.log'
out=
for a; do
    printf '%s\n' "$a" >> '{0}/args.log'
    case $a in
        --output-filename=*) out=${{a#--output-filename=}} ;;
        --*-lexicon=*,*) cp "${{a#*,}}" '{0}/words.copy' ;;
    esac
done
{1})",
                                              root_text, tail));
        fs::permissions(program, fs::perms(0755));
    }

    const fs::path& root() const { return dir_.path(); }
    fs::path run() const { return root() / "run"; }
    fs::path voices() const { return root() / "data/Tavrolin/voices"; }
    fs::path clip() const { return root() / "clip.wav"; }
    std::vector<std::string> args() const { return lines(test::read_file(root() / "args.log")); }
    std::vector<std::string> env() const { return lines(test::read_file(root() / "env.log")); }

  private:
    test::TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", (dir_.path() / "run").string()};
};

std::string option_value(const std::vector<std::string>& args, std::string_view option) {
    for (const std::string& arg : args)
        if (arg.starts_with(option)) return arg.substr(option.size());
    return "(none)";
}

TEST(SpeechProgram, SpeakerIndexAndDictionaryFollowTheVoice) {
    const SpeechWorld world;
    const struct {
        const char* model;
        const char* voice;
        const char* sid;
        const char* dictionary;
    } cases[] = {
        {"kokoro", "AF_HEART", "3", "kokoro/lexicon-us-en.txt"},
        {"kokoro", "bm_george", "26", "kokoro/lexicon-gb-en.txt"},
        {"kokoro", "bf_emma", "21", "kokoro/lexicon-gb-en.txt"},
        {"kokoro", "nobody", "0", "kokoro/lexicon-us-en.txt"},
        {"kokoro", "", "0", "kokoro/lexicon-us-en.txt"},
        // Kitten's speakers are not in the catalogue's order, and it has no British dictionary.
        {"kitten", "Bruno", "2", "kitten/lexicon-en-us.txt"},
        {"kitten", "kiki", "7", "kitten/lexicon-en-us.txt"},
        {"kitten", "bm_george", "0", "kitten/lexicon-en-us.txt"},
    };
    for (const auto& [model, voice, sid, dictionary] : cases) {
        SCOPED_TRACE(fmt::format("{} {}", model, voice));
        const auto spoken = speak_with_speech_program(model, voice, "Hello world", world.clip());
        ASSERT_TRUE(spoken) << spoken.error();
        EXPECT_EQ(*spoken, world.clip());
        const std::vector<std::string> args = world.args();
        EXPECT_EQ(option_value(args, "--sid="), sid);
        EXPECT_EQ(option_value(args, fmt::format("--{}-lexicon=", model)),
                  (world.voices() / dictionary).string());
    }
}

TEST(SpeechProgram, RunsTheProgramWithItsOptionsAndGetsAClip) {
    const SpeechWorld world;
    fs::remove(world.clip());
    const fs::path out = world.root() / "narration-3";  // no extension: "wav" is added
    const auto spoken = speak_with_speech_program("kokoro", "af_heart", "Hello world", out);
    ASSERT_TRUE(spoken) << spoken.error();
    EXPECT_EQ(*spoken, world.root() / "narration-3.wav");
    EXPECT_EQ(test::read_file(*spoken).substr(0, 4), "RIFF");

    const fs::path voice = world.voices() / "kokoro";
    const unsigned threads = std::min(usable_processors(), 4u);
    EXPECT_EQ(world.args(), (std::vector<std::string>{
                                "--kokoro-model=" + (voice / "model.int8.onnx").string(),
                                "--kokoro-voices=" + (voice / "voices.bin").string(),
                                "--kokoro-tokens=" + (voice / "tokens.txt").string(),
                                "--kokoro-lexicon=" + (voice / "lexicon-us-en.txt").string(),
                                fmt::format("--num-threads={}", threads),
                                "--sid=3",
                                "--output-filename=" + spoken->string(),
                                "Hello world",
                            }));
}

TEST(SpeechProgram, NewCompoundsGoToAWordsFileThatIsGoneAfterwards) {
    const SpeechWorld world;
    const fs::path dictionary = world.voices() / "kokoro/lexicon-us-en.txt";

    ASSERT_TRUE(speak_with_speech_program("kokoro", "af_heart", "Hello world", world.clip()));
    EXPECT_EQ(option_value(world.args(), "--kokoro-lexicon="), dictionary.string());
    EXPECT_FALSE(fs::exists(world.root() / "words.copy"));

    const auto spoken =
        speak_with_speech_program("kokoro", "af_heart", "Hello skyline", world.clip());
    ASSERT_TRUE(spoken) << spoken.error();
    const std::string value = option_value(world.args(), "--kokoro-lexicon=");
    ASSERT_TRUE(value.starts_with(dictionary.string() + ",")) << value;
    const fs::path words = value.substr(dictionary.string().size() + 1);
    // In the private temporary folder, not beside the clip.
    EXPECT_EQ(words.parent_path(), world.run() / "Tavrolin");
    EXPECT_EQ(test::read_file(world.root() / "words.copy"), "skyline skˈaɪ laɪn\n");
    EXPECT_FALSE(fs::exists(words));
    EXPECT_TRUE(fs::is_empty(world.run() / "Tavrolin"));
}

TEST(SpeechProgram, TheChildFindsTheRuntimeFirst) {
    const SpeechWorld world;
    const fs::path runtime = world.voices() / "runtime";
    const std::string front = (runtime / "bin").string() + ":" + (runtime / "lib").string() + ":";
    const std::optional<std::string> callers[] = {std::nullopt, "/opt/x:/usr/bin"};
    for (const std::optional<std::string>& caller : callers) {
        SCOPED_TRACE(caller.value_or("(unset)"));
        {
            const ScopedEnv path("PATH", caller);
            const auto spoken =
                speak_with_speech_program("kitten", "Luna", "Hello world", world.clip());
            ASSERT_TRUE(spoken) << spoken.error();
        }
        EXPECT_EQ(world.env(),
                  (std::vector<std::string>{"PATH=" + front + caller.value_or(""),
                                            "LD_LIBRARY_PATH=" + (runtime / "lib").string()}));
    }
}

TEST(SpeechProgram, PathsAndTextNeverReadAsOptions) {
    const SpeechWorld world;
    // A clip name with spaces, quotes, a line feed, a leading "-" and bytes that aren't UTF-8.
    const fs::path folder = world.root() / "-odd \"name\"";
    fs::create_directories(folder);
    const fs::path out = folder / "-clip 'x'\n\xff.tmp";
    const auto spoken = speak_with_speech_program("kokoro", "af_heart", "-hello world", out);
    ASSERT_TRUE(spoken) << spoken.error();
    EXPECT_EQ(spoken->native(), (folder / "-clip 'x'\n\xff.wav").native());
    EXPECT_TRUE(fs::is_regular_file(*spoken));
    // The words reach the program as text, never as an option.
    EXPECT_EQ(world.args().back(), " -hello world");
}

TEST(SpeechProgram, EachFailureHasItsSentence) {
    const struct Case {
        const char* name;
        const char* model;
        const char* text;
        std::string program;  // the fake's tail; empty: no program at all
        const char* dictionary_removed;
        const char* error;
    } cases[] = {
        {"other model", "omnivoice", "Hello", SpeechWorld::speaking_tail, nullptr,
         "Unknown voice model."},
        {"not installed", "kokoro", "Hello", "", nullptr,
         "That voice isn't installed yet. Open Voice & music to install it."},
        {"no dictionary", "kokoro", "Hello", SpeechWorld::speaking_tail, "lexicon-us-en.txt",
         "The voice's dictionary is missing. Reinstall the voice in Voice & music."},
        {"nothing to speak", "kokoro", "***", SpeechWorld::speaking_tail, nullptr,
         "There are no words to speak."},
        {"exit 0 without a clip", "kokoro", "Hello",
         "printf 'warning\\nthe model broke\\r\\n  \\n' >&2\nexit 0\n", nullptr,
         "The voice failed: the model broke"},
        {"exit 1 with a clip, no error output", "kokoro", "Hello",
         "printf RIFF > \"$out\"\nexit 1\n", nullptr, "The voice failed: unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpeechWorld world;
        if (c.program.empty()) {
            fs::remove(speech_program_path());
        } else {
            world.install_program(c.program);
        }
        if (c.dictionary_removed) fs::remove(world.voices() / "kokoro" / c.dictionary_removed);
        const auto spoken = speak_with_speech_program(c.model, "af_heart", c.text, world.clip());
        ASSERT_FALSE(spoken);
        EXPECT_EQ(spoken.error(), c.error);
    }
}

TEST(SpeechProgram, AProgramThatCantRunSaysWhy) {
    const SpeechWorld world;
    fs::permissions(speech_program_path(), fs::perms(0644));
    const auto spoken = speak_with_speech_program("kokoro", "af_heart", "Hello", world.clip());
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error(), "The speech program couldn't start: Permission denied");
}

TEST(SpeechProgram, ADictionaryPathWithACommaIsRefused) {
    const test::TempDir temp;
    const fs::path data = temp.path() / "a,b";
    const ScopedEnv data_home("XDG_DATA_HOME", data.string());
    const fs::path program = speech_program_path();
    fs::create_directories(program.parent_path());
    test::write_file(program, "#!/bin/sh\ntouch '" + (temp.path() / "ran").string() + "'\n");
    fs::permissions(program, fs::perms(0755));
    const auto spoken = speak_with_speech_program("kokoro", "af_heart", "Hello", temp.path() / "c");
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error(),
              "The speech program can't read a dictionary whose path has a comma: " +
                  (data / "Tavrolin/voices/kokoro/lexicon-us-en.txt").string());
    EXPECT_FALSE(fs::exists(temp.path() / "ran"));
}

TEST(SpeechProgram, AHungProgramIsStoppedAndReaped) {
    const SpeechWorld world;
    world.install_program("sleep 30 &\nwait\n");
    AiTimeLimits limits;
    limits.speech_program = std::chrono::milliseconds(300);
    set_ai_time_limits(limits);
    const auto started = std::chrono::steady_clock::now();
    const auto spoken =
        speak_with_speech_program("kokoro", "af_heart", "Hello skyline", world.clip());
    set_ai_time_limits({});
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error(), "The voice didn't finish within 1 minutes and was stopped.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(test::no_children_left());
    EXPECT_TRUE(fs::is_empty(world.run() / "Tavrolin"));  // the words file is gone too
}

TEST(SpeechProgram, OnlyTheTwoVoicesHaveTheProgram) {
#if defined(__x86_64__)
    EXPECT_TRUE(has_speech_program("kokoro"));
    EXPECT_TRUE(has_speech_program("kitten"));
    EXPECT_EQ(speech_program_archive(), "sherpa-onnx-v2.0.2-linux-x64-shared");
#else
    EXPECT_FALSE(has_speech_program("kokoro"));
    EXPECT_EQ(speech_program_archive().error(),
              "There's no ready-made speech program for this kind of computer.");
#endif
    for (const char* other : {"Kokoro", "kokoro ", "kitte", "system", ""})
        EXPECT_FALSE(has_speech_program(other)) << other;
    EXPECT_EQ(voice_probe_error("boom"), "The voice was downloaded but doesn't run: boom");
}

}  // namespace
}  // namespace tav
