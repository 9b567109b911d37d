/*
 * Installs the kokoro and kitten voices through install_ai_model from a local release server and
 * compares what ends up on disk with what the archives held. Each test builds a VoiceInstallWorld,
 * which points the speech source and the XDG folders at itself, then serves an archive, runs
 * install_error and looks at the voices folder, the served requests or the install log. A route
 * has to be in place before the install that fetches it. Later installs in the same world act on
 * what the earlier ones left, which is how the replacing and rolling back is tried.
 */
#include "ai/install_voice.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/model_installer.h"
#include "ai/speech_lexicon.h"
#include "ai/speech_program.h"
#include "ai/speech_source_p.h"
#include "ai/speech_voices.h"
#include "tests/ai/install_error.h"
#include "tests/ai/tar_archive.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::install_error;
using test::ScopedEnv;

// Request targets below the server's base. The release name also appears as the top folder inside
// the runtime archive that serve_runtime makes, so a change of version has to be made in both
// places.
constexpr const char* runtime_target = "/v2.0.2/sherpa-onnx-v2.0.2-linux-x64-shared.tar.bz2";
constexpr const char* kokoro_target = "/tts-models/kokoro-int8-multi-lang-v1_0.tar.bz2";
constexpr const char* kitten_target = "/tts-models/kitten-nano-en-v0_8-int8.tar.bz2";

// The files and folders below `folder`, sorted; a folder ends in "/".
std::vector<std::string> files_below(const fs::path& folder) {
    // A folder that doesn't exist gives an empty list, the same as an empty folder, so a
    // comparison with this result can't tell the two apart.
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(folder).string();
        // is_directory() follows links, so the second test is what keeps a link to a folder listed
        // without the slash. The iterator doesn't descend into such a link either.
        if (entry.is_directory() && !entry.is_symlink()) name += "/";
        found.push_back(name);
    }
    // The iterator gives entries in no fixed order. Sorting by bytes lets tests write the expected
    // list out, with "kokoro/" ahead of "kokoro/tokens.txt".
    std::ranges::sort(found);
    return found;
}

// A machine with no voice yet and a release server of tar.bz2 archives made here: the runtime
// holds a fake speech program that notes its arguments in speech-args.log and writes "RIFF" to
// its output, and lib/libstub.so.
class VoiceInstallWorld {
  public:
    // The members are built before this body runs, so the server is up and the XDG variables
    // already point into the temporary folder when the source is set and the first archive is
    // made.
    VoiceInstallWorld() {
        fs::create_directories(root() / "run");
        // An XDG runtime folder has to be open to its owner alone, whatever the umask gave it at
        // creation.
        fs::permissions(root() / "run", fs::perms(0700));
        set_speech_source({.release_base = server.base()});
        serve_runtime();
    }
    // The speech source is shared by the whole process and names this object's server, so it goes
    // back to the default before the members, the server among them, are destroyed.
    ~VoiceInstallWorld() { set_speech_source({}); }
    // A copy's destructor would reset the shared speech source while the first world still needs
    // it.
    VoiceInstallWorld(const VoiceInstallWorld&) = delete;
    VoiceInstallWorld& operator=(const VoiceInstallWorld&) = delete;

    void serve_runtime() {
        // Doubled braces come out of fmt as single ones, so the shell sees
        // ${a#--output-filename=}, which strips the option's name and leaves the path. The
        // arguments are written one per line, and each run overwrites the log, so it holds the
        // latest run alone. lib/README is there to show that a file in lib that is no library
        // isn't installed.
        serve(runtime_target, fmt::format(R"([
            ("sherpa-onnx-v2.0.2-linux-x64-shared/bin/sherpa-onnx-offline-tts", "program",
             """#!/bin/sh
out=
for a; do case $a in --output-filename=*) out=${{a#--output-filename=}} ;; esac; done
printf '%s\\n' "$@" > '{}/speech-args.log'
printf RIFF > "$out"
"""),
            ("sherpa-onnx-v2.0.2-linux-x64-shared/lib/libstub.so", "file", "stub"),
            ("sherpa-onnx-v2.0.2-linux-x64-shared/lib/README", "file", "not a library"),
        ])",
                                          root().string()));
    }

    const fs::path& root() const { return dir_.path(); }
    fs::path voices() const { return root() / "data/Tavrolin/voices"; }
    std::string log_text() const { return test::read_file(ai_dir() / "install.log"); }

    // Serves a tar.bz2 of the members (tar_archive.h) at the target.
    void serve(const std::string& target, const std::string& members) {
        // The archive is made outside the voices folder and removed once its bytes are in the
        // route, so it can't show up in a listing of what was installed. Serving a target a second
        // time replaces its earlier answer.
        const fs::path archive = root() / "archive.tar.bz2";
        test::make_tar_bz2(archive, members);
        server.route(target, {.body = test::read_file(archive)});
        fs::remove(archive);
    }

    // The kokoro voice archive; `tag` marks its tokens and its dictionaries' word for "hello".
    void serve_kokoro(const std::string& tag, bool with_lexicons = true) {
        // The list stays open here and is closed by the "]" added below, so the dictionaries can
        // be put in or left out. Without them the archive still unpacks, but the voice fails when
        // it is tried.
        std::string members = fmt::format(R"([
            ("kokoro-int8-multi-lang-v1_0/model.int8.onnx", "file", "model {0}"),
            ("kokoro-int8-multi-lang-v1_0/voices.bin", "file", "voices {0}"),
            ("kokoro-int8-multi-lang-v1_0/tokens.txt", "file", "tokens {0}"),
            ("kokoro-int8-multi-lang-v1_0/espeak-ng-data/phontab", "file", "left behind"),
        )",
                                          tag);
        if (with_lexicons) {
            members += fmt::format(R"(
            ("kokoro-int8-multi-lang-v1_0/lexicon-us-en.txt", "file", "hello {0}\n"),
            ("kokoro-int8-multi-lang-v1_0/lexicon-gb-en.txt", "file", "hello {0}\n"),
            )",
                                   tag);
        }
        serve(kokoro_target, members + "]");
    }

    // Counts over the whole life of the world, so a second install adds to the first one's figure.
    // The target is compared whole.
    long requests_for(std::string_view target) const {
        return std::ranges::count(server.requests(), std::string(target),
                                  &test::FixtureRequest::target);
    }

    // Open to the tests so that they can route a plain file, an error status or a broken body over
    // what the serve functions set up.
    test::FixtureServer server;

  private:
    // Has to stay ahead of the two XDG variables, whose initialisers read its path; members are
    // built in the order they are declared.
    test::TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", (dir_.path() / "run").string()};
    // Keeps requests to the local server from going through a proxy set in the environment the
    // tests run in.
    ScopedEnv no_proxy_{"no_proxy", "127.0.0.1"};
};

// A dictionary that can't be loaded gives its error text in place of the word, so a failed
// comparison shows the reason. It reads through load_lexicon, and so sees what the program itself
// would see, cached words included.
std::string hello_in(const fs::path& dictionary) {
    const auto lexicon = load_lexicon(dictionary);
    if (!lexicon) return lexicon.error();
    const auto found = (*lexicon)->words.find("hello");
    return found == (*lexicon)->words.end() ? "(none)" : found->second;
}

TEST(SpeechVoiceInstall, KokoroThenAReinstallThatReplacesTheVoice) {
    VoiceInstallWorld world;
    world.serve_kokoro("one");
    ASSERT_EQ(install_error("kokoro"), "");
    const fs::path voice = world.voices() / "kokoro";
    // espeak-ng-data and lib/README were in the archives but aren't kept. The list also shows that
    // the trial's probe.wav and the download itself are gone once the install has succeeded.
    EXPECT_EQ(files_below(world.voices()),
              (std::vector<std::string>{"kokoro/", "kokoro/lexicon-gb-en.txt",
                                        "kokoro/lexicon-us-en.txt", "kokoro/model.int8.onnx",
                                        "kokoro/tokens.txt", "kokoro/voices.bin", "runtime/",
                                        "runtime/bin/", "runtime/bin/sherpa-onnx-offline-tts",
                                        "runtime/lib/", "runtime/lib/libstub.so"}));
    const std::string log = world.log_text();
    EXPECT_NE(log.find("--- Installing Kokoro 82M ---\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("Checking the voice…\nVoice ready.\n")) << log;
    // The test narration spoke "Ready." in the first speaker's voice into the voice folder.
    const std::string args = test::read_file(world.root() / "speech-args.log");
    // The line feed belongs to the search: the fake program writes one argument per line, so
    // "--sid=0" can't match the start of a longer number.
    EXPECT_NE(args.find("--sid=0\n"), std::string::npos);
    EXPECT_NE(args.find("--output-filename=" + (voice / "probe.wav").string()), std::string::npos);
    EXPECT_EQ(hello_in(voice / "lexicon-us-en.txt"), "one");

    world.serve_kokoro("two");
    ASSERT_EQ(install_error("kokoro"), "");
    EXPECT_EQ(world.requests_for(runtime_target), 1) << "the program was there already";
    // One request for each of the two installs, while the runtime's count stayed at one.
    EXPECT_EQ(world.requests_for(kokoro_target), 2);
    EXPECT_EQ(test::read_file(voice / "tokens.txt"), "tokens two");
    // The replaced dictionary's words are read again, not taken from the cache.
    EXPECT_EQ(hello_in(voice / "lexicon-us-en.txt"), "two");
    // Six entries for kokoro and five for the runtime, the same eleven as after the first install.
    EXPECT_EQ(files_below(world.voices()).size(), 11u) << "nothing staged or parked is left";
}

TEST(SpeechVoiceInstall, KittenFetchesItsDictionaryApart) {
    VoiceInstallWorld world;
    // The archive brings a dictionary too, with another word for "hello", so the text found after
    // the install tells which of the two files was kept.
    world.serve(kitten_target, R"([
        ("kitten-nano-en-v0_8-int8/model.int8.onnx", "file", "model"),
        ("kitten-nano-en-v0_8-int8/voices.bin", "file", "voices"),
        ("kitten-nano-en-v0_8-int8/tokens.txt", "file", "tokens"),
        ("kitten-nano-en-v0_8-int8/LICENSE", "file", "licence"),
        ("kitten-nano-en-v0_8-int8/lexicon-en-us.txt", "file", "hello archive\n"),
    ])");
    world.server.route("/tts-models/lexicon-en-us.txt", {.body = "hello apart\n"});
    ASSERT_EQ(install_error("kitten"), "");
    EXPECT_EQ(test::read_file(world.voices() / "kitten/lexicon-en-us.txt"), "hello apart\n");
    EXPECT_EQ(files_below(world.voices() / "kitten"),
              (std::vector<std::string>{"LICENSE", "lexicon-en-us.txt", "model.int8.onnx",
                                        "tokens.txt", "voices.bin"}));
}

TEST(SpeechVoiceInstall, AFailedReinstallLeavesTheWorkingVoiceSpeaking) {
    const struct {
        const char* name;
        int voice_status;  // the server's answer for the new voice archive
        bool lexicons;     // the new archive holds the dictionaries
        const char* error;
    } cases[] = {
        {"download fails", 404, true,
         "The download failed. Check the internet connection and try again."},
        {"broken archive", 200, true, "Couldn't unpack the download."},
        {"new voice doesn't speak", 200, false,
         "The voice was downloaded but doesn't run: The voice's dictionary is missing. Reinstall "
         "the voice in Voice & music."},
    };
    // The cases fail at three successive stages: fetching, unpacking and trying the voice. Each
    // gets a new world with a working "old" voice, and afterwards the same files, the same
    // dictionary words and a spoken clip have to be there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceInstallWorld world;
        world.serve_kokoro("old");
        ASSERT_EQ(install_error("kokoro"), "");
        const fs::path voice = world.voices() / "kokoro";
        ASSERT_EQ(hello_in(voice / "lexicon-us-en.txt"), "old");
        const std::vector<std::string> before = files_below(world.voices());

        world.serve_kokoro("new", c.lexicons);
        if (std::string(c.name) == "broken archive") {
            // Starts with the marks of a bzip2 file but has no valid data behind them, so the
            // download succeeds and the unpacking fails. It must come after serve_kokoro, which
            // would otherwise replace this answer.
            world.server.route(kokoro_target, {.body = "BZh91AY&SY not really"});
        }
        if (c.voice_status != 200) {
            world.server.route(kokoro_target, {.status = c.voice_status, .body = "no"});
        }
        EXPECT_EQ(install_error("kokoro"), c.error);
        std::vector<std::string> after = files_below(world.voices());
        // A failed install may leave its download behind, which is no part of the installed voice,
        // so names that start with "download" are left out of the comparison.
        std::erase_if(after, [](const std::string& name) { return name.starts_with("download"); });
        EXPECT_EQ(after, before);
        EXPECT_EQ(test::read_file(voice / "tokens.txt"), "tokens old");
        EXPECT_EQ(hello_in(voice / "lexicon-us-en.txt"), "old");
        // Runs the program with the old voice, since files that look unchanged don't show that it
        // can still speak.
        const auto spoken =
            speak_with_speech_program("kokoro", "af_heart", "Hello", world.root() / "clip");
        EXPECT_TRUE(spoken) << spoken.error();
    }
}

TEST(SpeechVoiceInstall, AMissingProgramIsFetchedAgainAndTheOldRuntimeKeptUntilTheVoiceSpeaks) {
    VoiceInstallWorld world;
    world.serve_kokoro("old");
    ASSERT_EQ(install_error("kokoro"), "");
    const fs::path runtime = world.voices() / "runtime";
    // Without the program the runtime counts as absent, though its libraries are still there.
    // libold.so is in no archive, so it marks the old folder: it has to survive each failed
    // install and be gone after the good one.
    fs::remove(runtime / "bin/sherpa-onnx-offline-tts");
    test::write_file(runtime / "lib/libold.so", "old");
    const std::vector<std::string> before = files_below(runtime);

    world.server.route(runtime_target, {.status = 404, .body = "gone"});
    EXPECT_EQ(install_error("kokoro"),
              "The download failed. Check the internet connection and try again.");
    EXPECT_EQ(files_below(runtime), before);

    // The new runtime is in place while the new voice is tried, and goes when it fails.
    world.serve_runtime();
    // The runtime now downloads and unpacks, but the voice has no dictionary and fails its trial,
    // so both the runtime and the voice have to go back to what they were.
    world.serve_kokoro("new", false);
    EXPECT_TRUE(install_error("kokoro").starts_with("The voice was downloaded but doesn't run: "));
    EXPECT_EQ(files_below(runtime), before);
    EXPECT_EQ(test::read_file(world.voices() / "kokoro/tokens.txt"), "tokens old");

    world.serve_kokoro("new");
    ASSERT_EQ(install_error("kokoro"), "");
    // libold.so is gone, so the new runtime took the place of the old folder and wasn't unpacked
    // over it.
    EXPECT_EQ(files_below(runtime), (std::vector<std::string>{"bin/", "bin/sherpa-onnx-offline-tts",
                                                              "lib/", "lib/libstub.so"}));
}

TEST(SpeechVoiceInstall, HostileArchiveMembersWriteNothingOutside) {
    VoiceInstallWorld world;
    const std::string outside = (world.root() / "outside").string();
    // A link and a folder stand where the model and voices.bin should be, and one member has an
    // absolute path. The install still succeeds because the fake program reads neither of those
    // files; just the two plain files arrive.
    world.serve(kokoro_target, fmt::format(R"([
        ("kokoro-int8-multi-lang-v1_0/tokens.txt", "file", "tokens"),
        ("kokoro-int8-multi-lang-v1_0/lexicon-us-en.txt", "file", "hello there\n"),
        ("kokoro-int8-multi-lang-v1_0/model.int8.onnx", "link", "/etc/passwd"),
        ("kokoro-int8-multi-lang-v1_0/voices.bin", "dir", ""),
        ("kokoro-int8-multi-lang-v1_0/voices.bin/inner", "file", "inside a folder"),
        ("{0}/absolute", "file", "absolute"),
    ])",
                                           outside));
    ASSERT_EQ(install_error("kokoro"), "");
    EXPECT_EQ(files_below(world.voices() / "kokoro"),
              (std::vector<std::string>{"lexicon-us-en.txt", "tokens.txt"}));
    EXPECT_FALSE(fs::exists(outside));

    // Members that climb with ".." fail the whole archive, so even its valid tokens.txt isn't
    // taken and the voice from the first install stays.
    world.serve(kokoro_target, R"([
        ("kokoro-int8-multi-lang-v1_0/tokens.txt", "file", "new tokens"),
        ("../evil", "file", "evil"),
        ("../../evil", "file", "evil"),
    ])");
    EXPECT_EQ(install_error("kokoro"), "Couldn't unpack the download.");
    EXPECT_EQ(test::read_file(world.voices() / "kokoro/tokens.txt"), "tokens");
    // These are the places where one or two steps up could land, depending on how deep below the
    // voices folder the archive is unpacked.
    EXPECT_FALSE(fs::exists(world.voices() / "evil"));
    EXPECT_FALSE(fs::exists(world.voices().parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(world.voices() / "download/evil"));
}

}  // namespace
}  // namespace tav
