/*
 * Runs the voice-over and music tools on sessions that hold a three-item project, and checks the
 * reply, the project in memory and the files on disk together. One voice fixture uses the
 * machine's own espeak-ng, while the other puts a shell script of that name on PATH, so that a
 * test can choose the clip's length. Tests go through a tool call or straight to
 * make_item_voice_over; in the second case the caller has to save before the clip is in place, and
 * then settle the call's files. Refusals are checked against a copy of the project or its saved
 * text taken before the call.
 */
#include "mcp/tools/voice_tools.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/clip_length.h"
#include "ai/run_captured.h"
#include "mcp/tools/call_guard.h"
#include "mcp/tools/item_voice_over.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/session_save.h"
#include "model/timing.h"
#include "sound/wav_file.h"
#include "tests/ai/python_env_world.h"
#include "tests/mcp/tools/item_tools_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The failure's sentence, or nothing for a success.
template <typename T>
std::string failure(const std::expected<T, std::string>& result) {
    // Success gives an empty string, so comparing with an expected sentence also fails when a call
    // that should be refused goes through.
    return result ? std::string() : result.error();
}

// Debian's espeak-ng as the computer voice, and a home without installed models.
class VoiceToolsTest : public test::ItemToolsTest {
  protected:
    // Takes the item rather than its index, because the file name carries the item's id: index 0
    // with id 1 gives narration-1.wav.
    fs::path clip_of(const Element& item) const {
        return media / fmt::format("narration-{}.wav", item.id);
    }

    // Declared ahead of the session, so PATH is already narrowed when the session is made. The
    // ffprobe that one test runs has to be in one of these two folders as well.
    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    McpSession session = session_on(test::three_item_project());
    // The media folder is named after the project file's stem: p.tavrodoc gives "p media" beside
    // it.
    fs::path media = work / "p media";
};

TEST_F(VoiceToolsTest, WithoutInstalledModelsTheComputerVoiceSpeaks) {
    const json reply = succeed(session, "add_narration", R"({"index": 0, "text": "Hello"})");
    EXPECT_EQ(reply["index"], 0);
    EXPECT_EQ(reply["model"], "system");
    EXPECT_EQ(reply["voice"], "default");

    const Element& item = session.project.elements[0];
    ASSERT_TRUE(item.narration.has_value());
    // The length is taken from the reply, so this shows only that reply and project agree exactly;
    // ffprobe measures the real file below.
    EXPECT_EQ(*item.narration, (Narration{.text = "Hello",
                                          .model = "system",
                                          .voice = "default",
                                          .audio = clip_of(item).string(),
                                          .secs = reply["secs"].get<float>(),
                                          .offset = 0.0f}));
    // With nw=1:nk=1 ffprobe prints the bare number, without wrapper or key, which std::stof can
    // read.
    const std::optional<std::string> probed =
        run_captured("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                 "default=nw=1:nk=1", clip_of(item).native()});
    ASSERT_TRUE(probed);
    // The lower bound rules out a clip that is valid but as good as empty. The reported length may
    // differ by 2 % of the measured one, so by 0.01 s for a clip of 0.5 s.
    EXPECT_GT(std::stof(*probed), 0.2f);
    EXPECT_NEAR(reply["secs"].get<float>(), std::stof(*probed), 0.02f * std::stof(*probed));

    // The expected times are worked out from the project as it is after the call, so the reply has
    // to count the new clip in.
    const NarrationTiming timing = narration_schedule(session.project.elements).at(0);
    EXPECT_EQ(reply["plays_from"], json_number(timing.start));
    EXPECT_EQ(reply["plays_until"], json_number(timing.start + timing.secs));
    EXPECT_EQ(reply["animation_secs"], json_number(timeline_secs(session.project)));
    EXPECT_EQ(reply["total_secs"], json_number(compute_total_secs(session.project)));
}

// The offset goes in before the voice-over, which keeps it: the clip then starts that long after
// the item's reveal.
TEST_F(VoiceToolsTest, AnOffsetMovesTheClipAgainstTheReveal) {
    const json reply =
        succeed(session, "add_narration", R"({"index": 1, "text": "Hello", "offset": -0.5})");
    const Element& item = session.project.elements[1];
    ASSERT_TRUE(item.narration.has_value());
    EXPECT_EQ(item.narration->offset, -0.5f);
    // A negative offset starts the clip before the drawing does: with draw_start at 3.0 s it would
    // play from 2.5 s.
    const float start = step_times(session.project.elements, 1).draw_start - 0.5f;
    EXPECT_FLOAT_EQ(reply["plays_from"].get<float>(), start);
    EXPECT_FLOAT_EQ(reply["plays_until"].get<float>(), start + item.narration->secs);
}

// The cases share one session, so a change that slipped through would also fail the cases after
// it. Index 3 is the first one past the end of three items. The rows with an offset matter most:
// the offset is set ahead of the voice-over, so a refusal must not leave it behind.
TEST_F(VoiceToolsTest, BadCallsChangeNothing) {
    const struct {
        const char* tool;
        const char* args;
        const char* answer;
    } cases[] = {
        {"add_narration", R"({"index": 7, "text": "Hi", "offset": 1})", "No item at index 7."},
        {"add_narration", R"({"index": 3, "text": "Hi"})", "No item at index 3."},
        {"add_narration", R"({"index": 2.5, "text": "Hi"})", "index must be a whole number."},
        {"add_narration", R"({"index": -1, "text": "Hi"})", "index must be 0 or more."},
        {"add_narration", R"({"text": "Hi"})", "index is required"},
        {"add_narration", R"({"index": 0, "text": 5})", "text must be text."},
        {"add_narration", R"({"index": 0, "text": "  \n", "offset": 2})",
         "There are no words to speak."},
        {"remove_narration", R"({"index": 3})", "No item at index 3."},
        {"remove_narration", R"({"index": "first"})", "index must be a whole number."},
        // An agent is told the tool that installs the model, not the editor's window.
        {"add_narration", R"({"index": 0, "text": "Hi", "model": "omnivoice"})",
         "That voice model isn't installed yet. Install it with install_model omnivoice."},
        {"add_narration", R"({"index": 0, "text": "Hi", "model": "kokoro"})",
         "That voice model isn't installed yet. Install it with install_model kokoro."},
    };
    // A full copy, not a reference, since the calls below work on session.project itself.
    const Project before = session.project;
    const std::string saved = test::read_file(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolResult reply = test::call_with(session, c.tool, c.args);
        EXPECT_EQ(failure(reply), c.answer);
        EXPECT_EQ(session.project, before);
        EXPECT_EQ(test::read_file(file), saved);
    }
}

// A clip that starts long after the animation ends sets the video's length until it goes.
TEST_F(VoiceToolsTest, RemovingANarrationKeepsTheClipAndCanBeRepeated) {
    const json added =
        succeed(session, "add_narration", R"({"index": 2, "text": "Hello", "offset": 30})");
    const float animation = timeline_secs(session.project);
    // Makes sure the clip really lengthens the video, by more than a second; otherwise the drop
    // back to the animation's length after the removal would prove nothing.
    ASSERT_GT(added["total_secs"].get<float>(), animation + 1.0f);
    const fs::path clip = clip_of(session.project.elements[2]);
    // The second round finds no narration to remove and must still succeed with the same reply.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const json reply = succeed(session, "remove_narration", R"({"index": 2})");
        EXPECT_EQ(reply, json({{"index", 2}, {"total_secs", json_number(animation)}}));
        EXPECT_FALSE(session.project.elements[2].narration.has_value());
        EXPECT_TRUE(fs::is_regular_file(clip));
    }
}

// An espeak-ng that notes each run in runs.log and answers with clip.wav beside it: a silent WAV
// of the length the test sets.
class FixedLengthVoiceTest : public test::ItemToolsTest {
  protected:
    // The script takes its fourth argument as the output file, so these tests depend on the
    // program passing the path in that place. The first speak_for provides a clip of 1 s for tests
    // that never choose a length.
    FixedLengthVoiceTest() {
        test::PythonEnvWorld::write_program(
            bin / "espeak-ng",
            fmt::format("echo \"$*\" >> '{0}/runs.log'\ncat '{0}/clip.wav' > \"$4\"\n",
                        bin.string()));
        speak_for(1.0f);
    }

    // Sets the length of the clips made from now on; a voice-over that was already made keeps its
    // own. Rounding to the nearest frame keeps a product just under a whole number from losing a
    // frame, and multiplying by the frame size keeps the data from ending inside one.
    void speak_for(float secs) const {
        const auto frames = static_cast<std::size_t>(std::lround(secs * pcm_sample_rate));
        const auto written =
            write_pcm_wav(bin / "clip.wav", std::string(frames * pcm_frame_bytes, '\0'));
        ASSERT_TRUE(written) << written.error();
    }

    // A voice-over by the computer voice as a call ends with it: the save after it puts the clip
    // in place.
    static std::expected<float, std::string> saved_voice_over(McpSession& session,
                                                              std::size_t index,
                                                              std::string_view text,
                                                              std::string_view voice) {
        std::expected<float, std::string> secs =
            make_item_voice_over(session, index, text, "system", voice);
        if (secs) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
            // has to return one.
            const std::expected<void, std::string> saved = save_session_project(session);
            EXPECT_TRUE(saved) << saved.error();
        }
        // Settled whether or not the voice-over worked, and only after the save, so that the next
        // call in the same session starts with none of this one's files pending.
        settle_call_files(session.call_files, secs.has_value());
        return secs;
    }

    // Declared before path, which is built from it; both are ready when the constructor's body
    // writes the script here.
    fs::path bin = root.path() / "bin";
    // This folder is the whole of PATH, so an espeak-ng installed on the machine can't be picked
    // up instead.
    test::ScopedEnv path{"PATH", bin.string()};
};

// In the Wait rows the pause grows only if the clip plus 0.3 s outlasts drawing and pause; it then
// becomes 0.3 s plus the part of the clip that runs past the drawing. First row: 4.0 + 0.3 is more
// than 2.0 + 0.6, so the pause is 4.0 - 2.0 + 0.3 = 2.3. Third row: 5.1 is more than 5.0, but the
// clip ends before the drawing does, so the pause is just 0.3. The Flow rows keep the pause they
// had.
TEST_F(FixedLengthVoiceTest, AWaitingItemPausesUntilItsClipHasEnded) {
    const struct {
        VoicePacing pacing;
        float draw;
        float pause;
        float clip;
        float paused;
    } cases[] = {
        {VoicePacing::Wait, 2.0f, 0.6f, 4.0f, 2.3f},
        {VoicePacing::Wait, 2.0f, 0.6f, 2.0f, 0.6f},  // 2.3 s is not more than 2.6 s
        {VoicePacing::Wait, 5.0f, 0.0f, 4.8f, 0.3f},
        {VoicePacing::Flow, 2.0f, 0.6f, 4.0f, 0.6f},
        {VoicePacing::Flow, 5.0f, 0.0f, 4.8f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} s clip over {} + {} s", c.clip, c.draw, c.pause));
        // A new project for each case, as a pause lengthened by one case would otherwise be the
        // starting point of the next.
        Project project = test::three_item_project();
        project.voice_pacing = c.pacing;
        project.elements[1].draw_secs = c.draw;
        project.elements[1].pause_secs = c.pause;
        McpSession session = session_on(project);
        speak_for(c.clip);
        // No save follows: only the project in memory is looked at here.
        const auto secs = make_item_voice_over(session, 1, "Hello", "system", "default");
        ASSERT_TRUE(secs) << secs.error();
        EXPECT_FLOAT_EQ(*secs, c.clip);
        EXPECT_FLOAT_EQ(session.project.elements[1].pause_secs, c.paused);
        EXPECT_EQ(session.project.elements[1].draw_secs, c.draw);
    }
}

// The clip is named for the item's id, not its place, beside the project; a second voice-over
// replaces everything but the offset and writes the same file.
TEST_F(FixedLengthVoiceTest, ClipsAreNamedForTheItemBesideTheProject) {
    Project project = test::three_item_project();
    // An id that differs from both the index and the place in the list, so a clip named for either
    // of those would show.
    project.elements[2].id = 7;
    // A narration with text and an offset but no clip yet. Only the 1.5 s offset may survive the
    // voice-overs below.
    project.elements[2].narration = Narration{"before", "", "", std::nullopt, 0.0f, 1.5f};
    const fs::path talk = work / "talk.tavrodoc";
    test::write_project(talk, project);
    McpSession session = new_mcp_session(talk).session;
    const fs::path clip = work / "talk media" / "narration-7.wav";

    speak_for(2.0f);
    ASSERT_TRUE(saved_voice_over(session, 2, " Hello ", "default"));
    // The text is kept as it was given, with the blanks around it.
    EXPECT_EQ(session.project.elements[2].narration,
              (Narration{" Hello ", "system", "default", clip.string(), 2.0f, 1.5f}));
    speak_for(3.0f);
    ASSERT_TRUE(saved_voice_over(session, 2, "Again", ""));
    // An empty voice is stored as empty and not turned into "default".
    EXPECT_EQ(session.project.elements[2].narration,
              (Narration{"Again", "system", "", clip.string(), 3.0f, 1.5f}));
    // The script's clip is now the 3 s one, so equal bytes show that the 2 s clip was replaced.
    EXPECT_EQ(test::read_file(clip), test::read_file(bin / "clip.wav"));

    ASSERT_TRUE(saved_voice_over(session, 0, "First", "default"));
    EXPECT_EQ(session.project.elements[0].narration->offset, 0.0f);
    // Three voice-overs leave two files, one per item, and nothing temporary beside them.
    EXPECT_EQ(test::folder_entries(work / "talk media"),
              (std::vector<std::string>{"narration-1.wav", "narration-7.wav"}));
}

// Item ids start at 1 in every project: sessions without a path each get a file of their own
// first, and their clips go beside it.
TEST_F(FixedLengthVoiceTest, SessionsWithoutAPathKeepTheirClipsApart) {
    std::vector<fs::path> clips;
    // Different lengths tell the clips apart at the end: if both sessions wrote to one file, it
    // would be 2 s long for both.
    for (float secs : {1.0f, 2.0f}) {
        McpSession session = new_mcp_session(std::nullopt).session;
        session.project.elements.push_back(
            new_element(session.project, Drawing{"Star"}, {0.0f, 0.0f}));
        speak_for(secs);
        ASSERT_TRUE(saved_voice_over(session, 0, "Hello", "default"));
        // The session began without a path, so it was the voice-over or its save that gave it one.
        ASSERT_TRUE(session.path.has_value());
        const fs::path& own = *session.path;
        EXPECT_TRUE(own.filename().string().starts_with("agent-"));
        clips.push_back(own.parent_path() / (own.stem().string() + " media") / "narration-1.wav");
        EXPECT_EQ(session.project.elements[0].narration->audio, clips.back().string());
    }
    EXPECT_NE(clips[0], clips[1]);
    EXPECT_EQ(clip_length(clips[0]), 1.0f);
    EXPECT_EQ(clip_length(clips[1]), 2.0f);
}

// A call that fails after its save put its clips in place, or whose save fails once they are,
// puts back the clip each replaced and removes the new ones with the media folder made for them:
// every file beside the project is as before, with no copy kept aside.
TEST_F(FixedLengthVoiceTest, ACallThatFailsPutsBackTheClipsItsSaveReplaced) {
    const fs::path talk = work / "talk.tavrodoc";
    const fs::path media = work / "talk media";
    // Case order matters. The last case replaces the espeak-ng script and nothing puts the first
    // one back, so a case placed after it would have its project file changed too.
    const struct {
        const char* name;
        bool earlier_clip;     // item 0 has a clip on disk before the call
        bool saved_meanwhile;  // another program saves the project while the voice speaks
    } cases[] = {{"failed after its save", true, false},
                 {"failed after its save, in a new media folder", false, false},
                 {"its save refused", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty work folder, so files left by one case can't be taken for the next
        // one's.
        fs::remove_all(work);
        fs::create_directories(work);
        Project project = test::three_item_project();
        const fs::path earlier = media / fmt::format("narration-{}.wav", project.elements[0].id);
        if (c.earlier_clip) {
            fs::create_directories(media);
            // Plain text instead of a WAV, so it can't be confused with the script's clip when the
            // bytes are compared.
            test::write_file(earlier, "an earlier clip");
            project.elements[0].narration =
                Narration{"Hi", "system", "default", earlier.string(), 0.5f};
        }
        test::write_project(talk, project);
        McpSession session = new_mcp_session(talk).session;
        // Taken once the project file and any earlier clip are there, and before the call. The
        // listing goes into subfolders, so it covers the media folder too.
        const std::vector<std::string> entries = test::folder_entries(work);
        if (c.saved_meanwhile) {
            // Each run adds a space to the end of the project file, which is enough for the later
            // save to find the file changed and refuse.
            test::PythonEnvWorld::write_program(
                bin / "espeak-ng", fmt::format("printf ' ' >> '{}'\ncat '{}' > \"$4\"\n",
                                               talk.string(), (bin / "clip.wav").string()));
        }

        const ToolResult result = call_with_rollback(
            session, "add_narration", SessionUse::edits, [&](McpSession& held) -> ToolResult {
                // Item 0 replaces the earlier clip where the case has one, and item 1 has none
                // before, so both ways of undoing are exercised in one call.
                EXPECT_TRUE(make_item_voice_over(held, 0, "Again", "system", "default"));
                EXPECT_TRUE(make_item_voice_over(held, 1, "New", "system", "default"));
                if (c.saved_meanwhile) return save_then_answer(held, nullptr);
                EXPECT_TRUE(save_session_project(held));
                // Proves that the save did put the new clip in place. Without this the check for
                // the earlier clip further down could pass with nothing having been replaced.
                EXPECT_EQ(test::read_file(earlier), test::read_file(bin / "clip.wav"));
                return std::unexpected("The next step failed.");
            });
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  c.saved_meanwhile ? file_changed_message(talk) : "The next step failed.");
        EXPECT_EQ(session.project, project);
        if (c.earlier_clip) {
            EXPECT_EQ(test::read_file(earlier), "an earlier clip");
        }
        EXPECT_EQ(test::folder_entries(work), entries);
        // Left out for the refused save, where the script's spaces are still at the end of the
        // file.
        if (!c.saved_meanwhile) test::expect_file_holds(talk, project);
    }
}

// Model and voice ids end up in the model runner's arguments: only the catalogue's get through,
// and before anything is written or run.
TEST_F(FixedLengthVoiceTest, UnknownModelsAndVoicesAreRefused) {
    // "composer" is a music model, so it is missing here and refused as a voice model below.
    const std::string voice_models = "Options: system, kokoro, omnivoice, kitten, chatterbox";
    const struct {
        // The rows hold only model and voice; the loop adds the arguments they have in common.
        // Voice names must match in case as well: "jasper" is refused although "Jasper" is an
        // option.
        const char* args;
        std::string answer;
    } cases[] = {
        {R"({"model": "nope"})", "Unknown voice model 'nope'. " + voice_models},
        {R"({"model": "--out=/tmp/x"})", "Unknown voice model '--out=/tmp/x'. " + voice_models},
        {R"({"model": "composer"})", "Unknown voice model 'composer'. " + voice_models},
        {R"({"model": "system", "voice": "af_heart"})",
         "Unknown voice 'af_heart' for system. Options: default"},
        {R"({"model": "omnivoice", "voice": "--out=/tmp/x"})",
         "Unknown voice '--out=/tmp/x' for omnivoice. Options: default"},
        {R"({"model": "kitten", "voice": "jasper"})",
         "Unknown voice 'jasper' for kitten. Options: Jasper, Bella, Luna, Bruno, Rosie, Hugo, "
         "Kiki, Leo"},
    };
    McpSession session = session_on(test::three_item_project());
    const std::string saved = test::read_file(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        json args = json::parse(c.args);
        // The offset is there to show a late refusal: if it were applied before the model is
        // checked, the project would no longer equal the original.
        args.update({{"index", 0}, {"text", "Hi"}, {"offset", 2}});
        EXPECT_EQ(failure(call_tool(session, "add_narration", args)), c.answer);
        EXPECT_EQ(session.project, test::three_item_project());
        EXPECT_EQ(test::read_file(file), saved);

        // Without a path the voice-over would save first.
        McpSession unsaved = new_mcp_session(std::nullopt).session;
        unsaved.project = test::three_item_project();
        // A row without a voice passes an empty one. The path must still be unset afterwards,
        // which shows that the refusal came before the save.
        EXPECT_EQ(failure(make_item_voice_over(unsaved, 0, "Hi", args["model"].get<std::string>(),
                                               args.value("voice", ""))),
                  c.answer);
        EXPECT_FALSE(unsaved.path.has_value());
    }
    // No media folder was made, and the script, which logs a run before it writes anything, was
    // never started.
    EXPECT_EQ(test::folder_entries(work), std::vector<std::string>{"p.tavrodoc"});
    EXPECT_FALSE(fs::exists(bin / "runs.log"));
}

class MakeMusicTest : public test::ItemToolsTest {
  protected:
    // The name carries the process id, which is the test's own because the tool runs in this
    // process.
    std::string track(std::string_view name) const {
        return (media / fmt::format("music-{}-{}.wav", name, ::getpid())).string();
    }

    McpSession session = session_on(test::three_item_project());
    fs::path media = work / "p media";
};

TEST_F(MakeMusicTest, WithoutArgumentsAnUpbeatComposerTrackOfAtLeastTenSeconds) {
    const float video = compute_total_secs(session.project);
    const json reply = succeed(session, "make_music", "{}");
    EXPECT_EQ(reply, json({{"music", track("upbeat")},
                           {"model", "composer"},
                           {"notes", json::array()},
                           {"beats_per_minute", 112},
                           {"on_the_beat", true}}));
    EXPECT_EQ(session.project.music, track("upbeat"));
    EXPECT_EQ(session.project.music_bpm, 112.0f);
    const std::optional<float> length = clip_length(track("upbeat"));
    ASSERT_TRUE(length);
    EXPECT_GE(*length, 10.0f);
    // The track is as long as the video but not under 10 s: a video of 6 s gets 10 s of music, one
    // of 14 s gets 14 s.
    EXPECT_NEAR(*length, std::max(video, 10.0f), 0.05f);
}

// The file name is in lower case, with a dash for each character that can't stay: "../x" turns its
// two dots and the slash into three dashes, giving "---x". The tempo goes by the mood as written,
// so "Calm" gives 72 while "calm" falls back to 112, the tempo of the upbeat track.
TEST_F(MakeMusicTest, TheMoodSetsTheTempoAndTheCleanedFileName) {
    const struct {
        const char* args;
        bool beat_sync;
        const char* name;
        int bpm;
    } cases[] = {
        {R"({"mood": "Calm", "seconds": 3})", true, "calm", 72},
        {R"({"mood": "calm", "seconds": 3})", true, "calm", 112},  // the composer's names are exact
        {R"({"mood": "Cinematic", "seconds": 3})", false, "cinematic", 80},
        {R"({"mood": "../x", "seconds": 3})", true, "---x", 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Set straight on the project, as the tool takes the setting from there and reports it as
        // on_the_beat.
        session.project.beat_sync = c.beat_sync;
        const json reply = succeed(session, "make_music", c.args);
        EXPECT_EQ(reply["music"], track(c.name));
        EXPECT_EQ(reply["beats_per_minute"], c.bpm);
        EXPECT_EQ(reply["on_the_beat"], c.beat_sync);
        EXPECT_EQ(session.project.music_bpm, static_cast<float>(c.bpm));
        EXPECT_TRUE(fs::is_regular_file(track(c.name)));
    }
    // Four calls leave three tracks, since "Calm" and "calm" write the same file, and the "../x"
    // track has stayed inside the media folder. The list is in byte order, where a space comes
    // before a dot.
    EXPECT_EQ(test::folder_entries(work),
              (std::vector<std::string>{
                  "p media", fs::path(track("---x")).lexically_relative(work).string(),
                  fs::path(track("calm")).lexically_relative(work).string(),
                  fs::path(track("cinematic")).lexically_relative(work).string(), "p.tavrodoc"}));
}

TEST_F(MakeMusicTest, AModelThatIsNotThereLeavesTheMusicAlone) {
    Project project = test::three_item_project();
    // Music and tempo are given values first, so that a refused call which cleared or replaced
    // them would be noticed.
    project.music = "old.wav";
    project.music_bpm = 90.0f;
    session = session_on(project);
    const std::string saved = test::read_file(file);
    const std::string music_models = "Options: composer, heartmula, yue2, acestep";
    // A known model that is missing gets advice on installing it, while an unknown name gets the
    // list of options. "kokoro" counts as unknown here because it is a voice model.
    const struct {
        const char* args;
        std::string answer;
    } cases[] = {
        {R"({"model": "heartmula"})",
         "That music model isn't installed yet. Install it with install_model heartmula."},
        {R"({"model": "acestep"})",
         "That music model isn't installed yet. ACE-Step 1.5 is set up by hand: see "
         "https://github.com/ace-step/ACE-Step-1.5"},
        {R"({"model": "nope"})", "Unknown music model 'nope'. " + music_models},
        {R"({"model": "kokoro"})", "Unknown music model 'kokoro'. " + music_models},
        {R"({"model": "-h"})", "Unknown music model '-h'. " + music_models},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(failure(test::call_with(session, "make_music", c.args)), c.answer);
        EXPECT_EQ(session.project, project);
        EXPECT_EQ(test::read_file(file), saved);
    }
}

}  // namespace
}  // namespace tav
