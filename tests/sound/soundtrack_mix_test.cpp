#include "sound/soundtrack_mix.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "model/timing.h"
#include "sound/mix_cache.h"
#include "sound/mix_key.h"
#include "sound/music_level.h"
#include "sound/sound_effects.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fake ffmpeg that logs its arguments (one a line, each call ended by "--") to "calls" in its
// folder and writes first_half + second_half to its last argument. With a file "fail" beside it,
// it writes the first half and exits 1; with "slow", it waits between the halves; with "empty",
// it writes nothing and exits 0; with "hang", it never ends. PATH holds nothing else, so other
// programs are named by their paths.
std::string fake_ffmpeg(const fs::path& folder) {
    return fmt::format(R"(#!/bin/sh
dir='{}'
{{ for arg in "$@"; do printf '%s\n' "$arg"; done; echo --; }} >> "$dir/calls"
for out; do :; done
if [ -e "$dir/empty" ]; then exit 0; fi
if [ -e "$dir/hang" ]; then /bin/sleep 60; fi
printf 'RIFF-first-half' > "$out"
if [ -e "$dir/fail" ]; then echo 'fake ffmpeg: broken input' >&2; exit 1; fi
if [ -e "$dir/slow" ]; then /bin/sleep 0.3; fi
printf -- '-second-half' >> "$out"
)",
                       folder.string());
}
constexpr std::string_view whole_mix = "RIFF-first-half-second-half";

Narration voice_over(std::string audio, float secs) {
    Narration narration;
    narration.audio = std::move(audio);
    narration.secs = secs;
    return narration;
}

// A data folder, media files and a fake ffmpeg of the test's own.
class SoundtrackMixTest : public ::testing::Test {
  protected:
    SoundtrackMixTest() {
        fs::create_directories(bin);
        test::write_file(bin / "ffmpeg", fake_ffmpeg(bin));
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        fs::create_directories(media);
        for (const char* name : {"music.ogg", "one.wav", "two.wav"})
            test::write_file(media / name, "sound");
        // ffmpeg would wait for ever to open it.
        mkfifo((media / "fifo").c_str(), 0600);
    }

    // The calls so far, each its argument list: the mixes, or with `measuring` the runs that
    // measure loudness before a mix with music (they write to /dev/null).
    std::vector<std::vector<std::string>> calls(bool measuring = false) const {
        std::vector<std::vector<std::string>> all(1);
        std::istringstream in(test::read_file(bin / "calls"));
        for (std::string line; std::getline(in, line);) {
            if (line == "--") {
                if ((all.back().back() == "/dev/null") != measuring) all.back().clear();
                all.emplace_back();
            } else {
                all.back().push_back(line);
            }
        }
        all.pop_back();
        std::erase_if(all, [](const auto& call) { return call.empty(); });
        return all;
    }

    std::vector<std::string> mix_folder_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mix_cache_dir()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // One item drawn in 1 s with nothing before or after it: a 3 s video.
    Project drawing_project() const {
        Project project;
        project.zoom_out_at_end = false;
        Element item;
        item.kind = Drawing{"lightbulb"};
        item.move_secs = 0.0f;
        item.draw_secs = 1.0f;
        item.pause_secs = 0.0f;
        project.elements.push_back(item);
        return project;
    }

    Project music_project() const {
        Project project = drawing_project();
        project.music = (media / "music.ogg").string();
        return project;
    }

    // The media files were last written well before any mix is made.
    void recorded_long_ago() const {
        for (const char* name : {"music.ogg", "one.wav", "two.wav"})
            test::set_written_at(media / name, 500'000);
    }

    test::TempDir temp;
    fs::path bin = temp.path() / "bin";
    fs::path media = temp.path() / "media";
    test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "share").string()};
    test::ScopedEnv path{"PATH", bin.string()};
};

// Without music, usable clips or effects there is nothing to mix, and nothing is created.
TEST_F(SoundtrackMixTest, NothingToMix) {
    const struct {
        const char* name;
        bool sfx;
        float sfx_volume;
        bool items;
        std::optional<std::string> music;
        std::optional<std::string> clip;
    } cases[] = {
        {"silent project", false, 0.5f, true, std::nullopt, std::nullopt},
        {"effects turned down", true, 0.0f, true, std::nullopt, std::nullopt},
        {"effects without items", true, 0.5f, false, std::nullopt, std::nullopt},
        {"missing music", false, 0.5f, true, "/nowhere/music.ogg", std::nullopt},
        {"music that is a FIFO", false, 0.5f, true, (media / "fifo").string(), std::nullopt},
        {"music that is a folder", false, 0.5f, true, media.string(), std::nullopt},
        {"missing clip", false, 0.5f, true, std::nullopt, "/nowhere/voice.wav"},
        {"a clip that is a FIFO", false, 0.5f, true, std::nullopt, (media / "fifo").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = drawing_project();
        project.sfx = c.sfx;
        project.sfx_volume = c.sfx_volume;
        project.music = c.music;
        if (c.clip) project.elements[0].narration = voice_over(*c.clip, 1.0f);
        if (!c.items) project.elements.clear();
        EXPECT_FALSE(plan_soundtrack(project));
        EXPECT_EQ(mix_soundtrack(project), std::nullopt);
        EXPECT_FALSE(fs::exists(temp.path() / "share"));
        EXPECT_FALSE(fs::exists(bin / "calls"));
    }
}

TEST_F(SoundtrackMixTest, ExampleKey) {
    Project project = drawing_project();
    project.sfx = true;
    project.music = (media / "gone.ogg").string();  // a missing file counts as no music
    const std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->key, "v5|3.00|None|0.60|[]|[(0.08, Scribble { len: 0.84, kind: 0 })]|0.50");
    EXPECT_EQ(mix_file_path(mix_hash(plan->key)).filename(), "mix-37616c5ff2871ac2.wav");
}

// Only clips that are regular files are mixed (links followed): one that is missing, a FIFO, a
// folder or a device is left out, as is an item without audio.
TEST_F(SoundtrackMixTest, VoiceClips) {
    fs::create_symlink(media / "two.wav", media / "link.wav");
    Project project;
    for (const fs::path& audio : {media / "one.wav", media / "missing.wav", media / "fifo", media,
                                  fs::path("/dev/zero"), media / "link.wav"}) {
        Element item;
        item.narration = voice_over(audio.string(), 1.0f);
        project.elements.push_back(item);
    }
    project.elements.push_back(Element{});
    const std::vector<NarrationTiming> schedule = {
        {0, 1.0f, 1.0f}, {1, 2.5f, 1.0f}, {2, 4.0f, 1.0f}, {3, 5.0f, 1.0f},
        {4, 6.0f, 1.0f}, {5, 7.0f, 1.0f}, {6, 8.0f, 1.0f}, {9, 9.0f, 1.0f}};
    const std::vector<VoiceClip> expected = {{1.0f, 1.0f, (media / "one.wav").string()},
                                             {7.0f, 1.0f, (media / "link.wav").string()}};
    EXPECT_EQ(voice_clips(schedule, project), expected);
}

// A mix is made once: the second call finds it by its key and starts no ffmpeg.
TEST_F(SoundtrackMixTest, RepeatMixStartsNoFfmpeg) {
    recorded_long_ago();
    Project project = music_project();
    project.elements[0].narration = voice_over((media / "one.wav").string(), 1.5f);
    const std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
    ASSERT_TRUE(plan);
    const fs::path mix = mix_file_path(mix_hash(plan->key));

    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(test::read_file(mix), whole_mix);
    const auto first = calls();
    ASSERT_EQ(first.size(), 1u);
    // ffmpeg wrote a temporary beside the mix, renamed into place.
    const fs::path written = first[0].back();
    EXPECT_EQ(written.parent_path(), mix_cache_dir());
    EXPECT_TRUE(written.filename().string().starts_with(".mix-"));
    // Before it, one run measured the music and the voice; this ffmpeg reports no loudness, so
    // the music keeps its own level.
    EXPECT_EQ(calls(true),
              std::vector<std::vector<std::string>>{loudness_arguments(plan->sources)});
    MixSources mixed = plan->sources;
    mixed.music_level = music_level(std::nullopt, std::nullopt, project.music_volume);
    EXPECT_EQ(first[0], mix_arguments(mixed, written));
    EXPECT_EQ(mix_folder_names(), std::vector<std::string>{mix.filename().string()});

    // A mix that is used again counts as new for the cache's trimming.
    test::set_written_at(mix, 1'000'000);
    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls(true).size(), 1u);
    EXPECT_GT(fs::last_write_time(mix).time_since_epoch(),
              std::chrono::file_clock::now().time_since_epoch() - std::chrono::hours(1));

    project.music_volume = 0.7f;  // a new key, a new mix
    const std::optional<fs::path> louder = mix_soundtrack(project);
    ASSERT_TRUE(louder);
    EXPECT_NE(*louder, mix);
    EXPECT_EQ(calls().size(), 2u);
}

// The look-up tells, without running ffmpeg, whether mix_soundtrack would: nothing to mix, a
// current mix kept, or one to make (where it will be kept), as again once a clip is recorded anew.
TEST_F(SoundtrackMixTest, LookUpRunsNoFfmpeg) {
    recorded_long_ago();
    EXPECT_EQ(look_up_soundtrack(drawing_project()).state, SoundtrackState::silent);
    Project project = music_project();
    project.elements[0].narration = voice_over((media / "one.wav").string(), 1.5f);
    const fs::path mix = mix_file_path(mix_hash(plan_soundtrack(project)->key));
    const auto looked_up = [&](SoundtrackState state) {
        const SoundtrackLookup found = look_up_soundtrack(project);
        EXPECT_EQ(found.state, state);
        EXPECT_EQ(found.mix, mix);
    };
    looked_up(SoundtrackState::unmixed);
    EXPECT_FALSE(fs::exists(bin / "calls"));
    ASSERT_EQ(mix_soundtrack(project), mix);
    looked_up(SoundtrackState::mixed);
    test::write_file(media / "one.wav", "a new recording");
    looked_up(SoundtrackState::unmixed);
    EXPECT_EQ(calls().size(), 1u);
}

// The key names the clips and the music by their paths only, so a cached mix counts only when it
// was made after each of them last changed: a clip recorded again under its old name, or music
// made again, is mixed again, even when that happened while the mix was being made.
TEST_F(SoundtrackMixTest, ChangedInputIsMixedAgain) {
    recorded_long_ago();
    Project project = music_project();
    project.elements[0].narration = voice_over((media / "one.wav").string(), 1.5f);
    const fs::path mix = mix_file_path(mix_hash(plan_soundtrack(project)->key));
    ASSERT_EQ(mix_soundtrack(project), mix);
    ASSERT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 1u);

    test::write_file(media / "one.wav", "a new recording");
    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 2u);
    test::write_file(media / "music.ogg", "new music");
    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 3u);
    // (A mix made within the file system clock's tick of an input's change counts as older than
    // it, so the inputs are dated back to see the new mix kept.)
    recorded_long_ago();
    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 3u);

    // Recorded again once ffmpeg has started: the mix that ends holds the old clip.
    test::write_file(bin / "slow", "");
    fs::remove(mix);
    test::within(20s, [&] {
        std::jthread recorder([&] {
            while (calls().size() < 4)
                std::this_thread::sleep_for(10ms);
            test::write_file(media / "one.wav", "recorded during the mix");
        });
        EXPECT_EQ(mix_soundtrack(project), mix);
    });
    EXPECT_EQ(mix_soundtrack(project), mix);
    EXPECT_EQ(calls().size(), 5u);
}

// A mix that fails leaves nothing behind, so the next call tries again: an ffmpeg that exits
// with an error, one that exits with 0 but wrote nothing, and one that runs past the time limit,
// whose process group is killed.
TEST_F(SoundtrackMixTest, FailedMixIsTriedAgain) {
    const Project project = music_project();
    for (const char* failure : {"fail", "empty", "hang"}) {
        SCOPED_TRACE(failure);
        test::within(20s, [&] {
            test::write_file(bin / failure, "");
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(mix_soundtrack(project, 1s), std::nullopt);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
            EXPECT_TRUE(mix_folder_names().empty());
            EXPECT_TRUE(test::no_children_left());

            fs::remove(bin / failure);
            const std::optional<fs::path> mix = mix_soundtrack(project, 1s);
            ASSERT_TRUE(mix);
            EXPECT_EQ(test::read_file(*mix), whole_mix);
            fs::remove(*mix);
        });
    }
    EXPECT_EQ(calls().size(), 6u);
}

TEST_F(SoundtrackMixTest, NoFfmpeg) {
    const test::ScopedEnv no_programs("PATH", (temp.path() / "nothing").string());
    EXPECT_EQ(mix_soundtrack(music_project()), std::nullopt);
    EXPECT_TRUE(mix_folder_names().empty());
}

// The effects track is rendered for the video's length and written beside the mix under the
// same hash; the mix reads it as its last input.
TEST_F(SoundtrackMixTest, EffectsTrack) {
    Project project = music_project();
    project.sfx = true;
    const std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
    ASSERT_TRUE(plan);
    const uint64_t hash = mix_hash(plan->key);
    ASSERT_TRUE(mix_soundtrack(project));

    const std::string track = test::read_file(effects_file_path(hash));
    EXPECT_EQ(track.substr(44), render_sound_effects(sound_cues(project), 3.0f));
    MixSources sources = plan->sources;
    sources.effects = effects_file_path(hash);
    sources.music_level = music_level(std::nullopt, std::nullopt, project.music_volume);
    const auto args = calls().at(0);
    EXPECT_EQ(args, mix_arguments(sources, args.back()));
}

// An effects track that cannot be written is left out: the rest is mixed, and with nothing
// else there is no mix.
TEST_F(SoundtrackMixTest, EffectsThatCannotBeWritten) {
    Project project = drawing_project();
    project.sfx = true;
    const auto block_effects = [](const Project& p) {
        fs::create_directories(effects_file_path(mix_hash(plan_soundtrack(p)->key)) / "x");
    };
    block_effects(project);
    EXPECT_EQ(mix_soundtrack(project), std::nullopt);
    EXPECT_FALSE(fs::exists(bin / "calls"));

    project.music = (media / "music.ogg").string();
    block_effects(project);
    ASSERT_TRUE(mix_soundtrack(project));
    const std::vector<std::string> args = calls().at(0);
    const std::string graph = *(std::ranges::find(args, "-filter_complex") + 1);
    EXPECT_TRUE(
        graph.ends_with("[m]amix=inputs=1:duration=longest,volume=1,"
                        "loudnorm=I=-16:TP=-1.5:LRA=11,aresample=44100[out]"))
        << graph;
}

// Two runs mixing the same key at once (an export and the preview) end with one whole file;
// nobody ever sees a part of one at the mix's name.
TEST_F(SoundtrackMixTest, OverlappingMixesEndWhole) {
    test::write_file(bin / "slow", "");
    const Project project = music_project();
    const fs::path mix = mix_file_path(mix_hash(plan_soundtrack(project)->key));
    std::atomic<bool> done = false;
    std::atomic<int> partial_seen = 0;
    std::thread watcher([&] {
        while (!done) {
            const std::string seen = test::read_file(mix);
            if (!seen.empty() && seen != whole_mix) ++partial_seen;
        }
    });
    std::optional<fs::path> results[2];
    {
        std::jthread a([&] { results[0] = mix_soundtrack(project); });
        std::jthread b([&] { results[1] = mix_soundtrack(project); });
    }
    done = true;
    watcher.join();
    EXPECT_EQ(results[0], mix);
    EXPECT_EQ(results[1], mix);
    EXPECT_EQ(partial_seen, 0);
    EXPECT_EQ(test::read_file(mix), whole_mix);
    EXPECT_EQ(mix_folder_names(), std::vector<std::string>{mix.filename().string()});
}

// A new mix trims the cache to its limit, oldest first.
TEST_F(SoundtrackMixTest, NewMixTrimsTheCache) {
    fs::create_directories(mix_cache_dir());
    const fs::path old_mix = mix_cache_dir() / "mix-00000000000000aa.wav";
    const fs::path recent_mix = mix_cache_dir() / "mix-00000000000000bb.wav";
    test::write_file(old_mix, "");
    fs::resize_file(old_mix, mix_cache_limit_bytes);  // sparse: no real disk space
    test::write_file(recent_mix, "RIFF");
    test::set_written_at(old_mix, 1'000'000);
    test::set_written_at(recent_mix, 2'000'000);

    const std::optional<fs::path> mix = mix_soundtrack(music_project());
    ASSERT_TRUE(mix);
    EXPECT_TRUE(fs::exists(*mix));
    EXPECT_TRUE(fs::exists(recent_mix));
    EXPECT_FALSE(fs::exists(old_mix));
}

}  // namespace
}  // namespace tav
