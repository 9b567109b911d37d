#include "ai/ai_script.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/process.h"
#include "tests/platform/test_files.h"

// The model-runner script run by Debian's own python3 (never a shim on this machine's PATH) on
// stand-in model packages (stand_ins/) that write real audio with NumPy and soundfile.

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path source_dir = TAV_SOURCE_DIR;
const fs::path stand_ins = source_dir / "tests/ai/stand_ins";
const fs::path heartmula_checkout = stand_ins / "heartmula-checkout";

struct ScriptRun {
    int exit_code = -1;
    std::string output;
    std::string errors;
};

// The last line of a child's error output, without its line break.
std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

struct AudioFacts {
    double seconds = 0;
    int sample_rate = 0;
    int channels = 0;
};

// What ffprobe reads from an audio file: nullopt when it reads none.
std::optional<AudioFacts> probe(const fs::path& path) {
    const auto run = run_process({.args = {"ffprobe", "-v", "error", "-show_entries",
                                           "format=duration:stream=sample_rate,channels", "-of",
                                           "default=nw=1", path.string()},
                                  .timeout = 30s});
    if (!run || run->exit_code != 0) return std::nullopt;
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < run->output.size()) {
        std::size_t end = run->output.find('\n', at);
        if (end == std::string::npos) end = run->output.size();
        const std::string line = run->output.substr(at, end - at);
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        at = end + 1;
    }
    if (!values.contains("duration")) return std::nullopt;
    return AudioFacts{std::stod(values["duration"]), std::stoi(values["sample_rate"]),
                      std::stoi(values["channels"])};
}

// A folder with the script written from the program's own bytes, as the AI folder would hold it.
class AiScriptTest : public ::testing::Test {
  protected:
    AiScriptTest() { test::write_file(script(), std::string(ai_script_text())); }

    fs::path script() const { return dir_.path() / ai_script_file_name; }
    fs::path path(const std::string& name) const { return dir_.path() / name; }
    std::string calls() const { return test::read_file(path("calls.log")); }

    fs::path text_file(const std::string& text) const {
        test::write_file(path("words.txt"), text);
        return path("words.txt");
    }

    // Runs the script with `env` set over the stand-ins' environment.
    ScriptRun run(const std::vector<std::string>& args,
                  std::vector<std::pair<std::string, std::string>> env = {},
                  std::optional<fs::path> cwd = {}) const {
        ChildRequest request{.args = {"/usr/bin/python3", script().string()},
                             .working_dir = cwd ? *cwd : dir_.path()};
        request.args.insert(request.args.end(), args.begin(), args.end());
        request.extra_env = {{"PATH", "/usr/bin:/bin"},
                             {"PYTHONPATH", stand_ins.string()},
                             {"PYTHONDONTWRITEBYTECODE", "1"},
                             {"STAND_IN_LOG", path("calls.log").string()}};
        for (auto& [name, value] : env) {
            auto same = std::ranges::find(request.extra_env, name,
                                          &std::pair<std::string, std::string>::first);
            if (same != request.extra_env.end()) {
                same->second = std::move(value);
            } else {
                request.extra_env.emplace_back(std::move(name), std::move(value));
            }
        }
        auto child = ChildProcess::start(request);
        if (!child) {
            ADD_FAILURE() << child.error();
            return {};
        }
        const auto exit = child->wait_until({.at = ChildClock::now() + 60s});
        if (!exit || !*exit) {
            ADD_FAILURE() << "the script didn't finish";
            child->kill();
            return {};
        }
        ChildOutput output = child->take_output();
        return {(*exit)->exit_code, std::move(output.output), std::move(output.error_tail)};
    }

  private:
    test::TempDir dir_;
};

TEST_F(AiScriptTest, TheProgramCarriesTheScriptAsStored) {
    EXPECT_EQ(ai_script_text(), test::read_file(source_dir / "assets/ai/brenso_ai.py"));
}

TEST_F(AiScriptTest, CheckImportsEachModelsPackage) {
    struct Case {
        const char* model;
        int exit_code;
        const char* output;
        const char* last_error;
    };
    const Case cases[] = {
        {"kokoro", 0, "ok\n", ""},
        {"kitten", 0, "ok\n", ""},
        {"yue2", 0, "ok\n", ""},
        {"heartmula", 0, "ok\n", ""},
        {"omnivoice", 0, "ok\n", ""},
        // No stand-in: the import fails.
        {"chatterbox", 1, "", "ModuleNotFoundError: No module named 'chatterbox'"},
        // Models that the script doesn't run.
        {"acestep", 2, "unknown model\n", ""},
        {"composer", 2, "unknown model\n", ""},
        {"system", 2, "unknown model\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const ScriptRun run = this->run({"check", c.model});
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(last_line(run.errors), c.last_error);
    }
}

// The AI folder also holds the model downloads: a HeartMuLa checkout there whose package never
// got installed must not pass for it.
TEST_F(AiScriptTest, CheckDoesNotTakeAFolderBesideTheScriptForThePackage) {
    fs::create_directories(path("heartlib/src"));
    fs::create_directories(path("empty"));
    const ScriptRun run =
        this->run({"check", "heartmula"}, {{"PYTHONPATH", path("empty").string()}});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(last_line(run.errors), "ModuleNotFoundError: No module named 'heartlib'");
}

TEST_F(AiScriptTest, KokoroSpeaksEveryPieceIntoAWavClip) {
    struct Case {
        const char* voice;
        const char* language;
        const char* voice_used;
    };
    const Case cases[] = {
        {"", "a", "af_heart"},
        {"af_heart", "a", "af_heart"},
        {"bm_george", "b", "bm_george"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        fs::remove(path("calls.log"));
        const fs::path clip = path("narration-3.wav");
        // Seven words over two lines, which the pipeline speaks as two pieces of 0.1 s a word.
        const fs::path words = text_file("  \nHello there friend.\nSecond line here now.\n\n");
        const ScriptRun run = this->run({"tts", "kokoro", "--voice", c.voice, "--text-file",
                                         words.string(), "--out", clip.string()});
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(calls(), std::string("KPipeline lang_code=") + c.language +
                               "\nspeak voice=" + c.voice_used +
                               " text='Hello there friend.\\nSecond line here now.'\n");
        const auto audio = probe(clip);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(audio->seconds, 0.7, 0.001);
        EXPECT_EQ(audio->sample_rate, 24000);
        EXPECT_EQ(audio->channels, 1);
    }
}

TEST_F(AiScriptTest, KittenSpeaksWithJasperWhenNoVoiceIsGiven) {
    const fs::path clip = path("clip.wav");
    const ScriptRun run = this->run({"tts", "kitten", "--voice", "", "--text-file",
                                     text_file("One two three.").string(), "--out", clip.string()});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(calls(),
              "KittenTTS model=KittenML/kitten-tts-nano-0.8-fp32\n"
              "generate voice=Jasper text='One two three.'\n");
    const auto audio = probe(clip);
    ASSERT_TRUE(audio);
    EXPECT_NEAR(audio->seconds, 0.3, 0.001);
}

TEST_F(AiScriptTest, OmniVoiceLoadsForTheDevicePyTorchReports) {
    struct Case {
        const char* reported;
        const char* loaded;
    };
    const Case cases[] = {
        {"cuda", "device_map=cuda:0 dtype=float16"},
        {"mps", "device_map=mps dtype=float32"},
        {"", "device_map=cpu dtype=float32"},
        {"broken", "device_map=cpu dtype=float32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        fs::remove(path("calls.log"));
        const fs::path clip = path("clip.wav");
        const ScriptRun run =
            this->run({"tts", "omnivoice", "--voice", "", "--text-file",
                       text_file("Hello there.").string(), "--out", clip.string()},
                      {{"STAND_IN_DEVICE", c.reported}});
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(calls(), std::string("from_pretrained model=k2-fsa/OmniVoice ") + c.loaded +
                               "\ngenerate text='Hello there.' options=[]\n");
        const auto audio = probe(clip);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(audio->seconds, 0.2, 0.001);
        EXPECT_EQ(audio->sample_rate, 24000);
    }
}

// The reference words count only with the reference recording they describe.
TEST_F(AiScriptTest, OmniVoiceClonesFromAReferenceRecording) {
    const std::string recording = path("reference.wav").string();
    const fs::path words = path("reference.txt");
    test::write_file(words, "  What the recording says.\n");
    struct Case {
        std::vector<std::string> options;
        std::string passed;
    };
    const std::vector<Case> cases = {
        {{"--ref", recording, "--ref-text-file", words.string()},
         "[('ref_audio', '" + recording + "'), ('ref_text', 'What the recording says.')]"},
        {{"--ref", recording}, "[('ref_audio', '" + recording + "')]"},
        {{"--ref-text-file", words.string()}, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        fs::remove(path("calls.log"));
        std::vector<std::string> args = {"tts",         "omnivoice",
                                         "--text-file", text_file("Hello.").string(),
                                         "--out",       path("clip.wav").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ScriptRun run = this->run(args);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_TRUE(calls().ends_with("generate text='Hello.' options=" + c.passed + "\n"))
            << calls();
    }
}

// The program hands the script a temporary name beside the clip, and the clip's folder may have
// any name the file system allows.
TEST_F(AiScriptTest, ClipPathThatIsNotUtf8IsWrittenAsItIs) {
    const fs::path folder = path("media \xff\xfe 'quoted'\nline");
    fs::create_directories(folder);
    const fs::path clip = folder / "-clip \xe9.wav";
    const ScriptRun run = this->run(
        {"tts", "kokoro", "--text-file", text_file("Odd names.").string(), "--out", clip.string()});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_TRUE(fs::is_regular_file(clip));
    EXPECT_EQ(test::read_file(clip).substr(0, 4), "RIFF");
}

// The program shows the last error line: "The voice model failed: boom".
TEST_F(AiScriptTest, FailingModelEndsWithItsOwnLastErrorLine) {
    const fs::path clip = path("clip.wav");
    const ScriptRun run = this->run({"tts", "kokoro", "--voice", "", "--text-file",
                                     text_file("Hello.").string(), "--out", clip.string()},
                                    {{"STAND_IN_FAIL", "boom"}});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.errors.ends_with("warning\nboom\n")) << run.errors;
    EXPECT_EQ(last_line(run.errors), "boom");
    EXPECT_FALSE(fs::exists(clip));
}

TEST_F(AiScriptTest, ModelThatMakesNoSoundFails) {
    const fs::path clip = path("clip.wav");
    const ScriptRun run = this->run(
        {"tts", "kokoro", "--text-file", text_file(" \n ").string(), "--out", clip.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(last_line(run.errors), "RuntimeError: The model made no sound.");
    EXPECT_FALSE(fs::exists(clip));
}

TEST_F(AiScriptTest, BadCommandLinesAndUnknownModelsExitWithTwo) {
    const std::string words = text_file("Hello.").string();
    const std::string clip = path("clip.wav").string();
    struct Case {
        std::vector<std::string> args;
        const char* last_error;  // the parser's usage message when empty
    };
    const std::vector<Case> cases = {
        {{"speak", "kokoro"}, ""},
        {{"tts"}, ""},
        {{"tts", "kokoro", "--text-file", words, "--out", clip, "--speed", "2"}, ""},
        {{"tts", "kokoro", "--text", words, "--out", clip}, ""},  // no abbreviations
        {{"tts", "kokoro", "--out", clip}, ""},
        {{"music", "yue2"}, ""},
        {{"tts", "acestep", "--text-file", words, "--out", clip},
         "This voice model isn't supported by the helper."},
        {{"music", "kokoro", "--out", clip}, "This music model isn't supported by the helper."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const ScriptRun run = this->run(c.args);
        EXPECT_EQ(run.exit_code, 2);
        if (*c.last_error == '\0') {
            EXPECT_TRUE(run.errors.starts_with("usage: brenso_ai.py")) << run.errors;
        } else {
            EXPECT_EQ(last_line(run.errors), c.last_error);
        }
        EXPECT_FALSE(fs::exists(clip));
        EXPECT_FALSE(fs::exists(path("calls.log")));
    }
}

TEST_F(AiScriptTest, Yue2SongIsCutToItsLengthByFfmpeg) {
    const fs::path lyrics = path("lyrics.txt");
    test::write_file(lyrics, "\n[Verse]\nla la\n\n");
    struct Case {
        std::vector<std::string> options;
        const char* call;
    };
    const std::vector<Case> cases = {
        {{}, "song style='calm background music' lyrics='[instrumental]' cot=full seed=42\n"},
        {{"--prompt", "upbeat synth", "--lyrics-file", lyrics.string()},
         "song style='upbeat synth' lyrics='[Verse]\\nla la' cot=full seed=42\n"},
        {{"--lyrics-file", path("missing.txt").string()},
         "song style='calm background music' lyrics='[instrumental]' cot=full seed=42\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        fs::remove(path("calls.log"));
        const fs::path song = path("music.wav");
        std::vector<std::string> args = {"music", "yue2",  "--seconds",
                                         "1.5",   "--out", song.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ScriptRun run = this->run(args);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(calls(),
                  std::string("from_pretrained model=m-a-p/YuE2-3B device=cuda\n") + c.call);
        const auto audio = probe(song);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(audio->seconds, 1.5, 0.01);
        EXPECT_EQ(audio->channels, 2);
        EXPECT_FALSE(fs::exists(path("music.wav.flac")));
    }
}

TEST_F(AiScriptTest, FailingFfmpegFailsTheRunAndKeepsTheSong) {
    const fs::path song = path("music.wav");
    const ScriptRun run =
        this->run({"music", "yue2", "--seconds", "not a length", "--out", song.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(last_line(run.errors).starts_with("subprocess.CalledProcessError")) << run.errors;
    EXPECT_FALSE(fs::exists(song));
    EXPECT_TRUE(fs::exists(path("music.wav.flac")));
}

// A relative output path still names a file in the caller's folder, though the generator runs in
// its checkout.
TEST_F(AiScriptTest, HeartMulaGeneratesInItsCheckoutAndConvertsTheSong) {
    const fs::path caller = path("project");
    fs::create_directories(caller);
    const ScriptRun run =
        this->run({"music", "heartmula", "--prompt", "piano,happy", "--seconds", "12.5", "--repo",
                   heartmula_checkout.string(), "--out", "song.wav"},
                  {}, caller);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::string out = (fs::canonical(caller) / "song.wav").string();
    EXPECT_EQ(calls(), "generate cwd=" + fs::canonical(heartmula_checkout).string() +
                           " argv=['--model_path=" + (heartmula_checkout / "ckpt").string() +
                           "', '--version=3B', '--lyrics', '" + out + ".lyrics.txt', '--tags', '" +
                           out + ".tags.txt', '--save_path', '" + out +
                           ".mp3', '--max_audio_length_ms', '12500', '--lazy_load', 'true']\n"
                           "tags='piano,happy' lyrics='[instrumental]'\n");
    const auto audio = probe(out);
    ASSERT_TRUE(audio);
    EXPECT_NEAR(audio->seconds, 12.5, 0.1);
    for (const char* leftover : {".mp3", ".tags.txt", ".lyrics.txt"}) {
        EXPECT_FALSE(fs::exists(out + leftover)) << leftover;
    }
}

}  // namespace
}  // namespace tav
