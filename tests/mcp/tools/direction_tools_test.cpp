/*
 * Runs the direction tools by name on sessions saved in a scratch folder, then checks the JSON
 * reply, the project left in the session and the number of saves. Expected scores, issues and
 * lengths come from calling review_project and compute_total_secs on that same project, so they
 * follow changes in the rules, while sentences and counts spelled out here must be edited by hand.
 * The order within a test matters: the session is built first, the tool runs once per expectation,
 * and the project is reviewed after the call. Refused or failed calls must leave the project equal
 * to its starting copy with no save counted.
 */
#include "mcp/tools/direction_tools.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "ai/clip_length.h"
#include "ai/composer.h"
#include "ai/model_fit.h"
#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "direction/snippet_table.h"
#include "direction/template_table.h"
#include "direction/video_templates.h"
#include "mcp/tools/review_json.h"
#include "model/timing.h"
#include "sound/wav_file.h"
#include "tests/cards/card_engine_places.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compared whole, as one entry of a reply's notes. It is expected when a build writes voice lines
// without recording them, and is absent once voice is true, where the notes hold just the skipped
// recordings.
constexpr std::string_view voice_hint =
    "Each beat has a voice-over script. Call again with voice:true, or add_narration per item, to "
    "record it.";
// Expected after voice_hint, since the notes are compared as an ordered array.
constexpr std::string_view card_engine_note =
    "Some beats are cards: the card engine is fetched the first time you render or export (about "
    "110 MB, once), or call install_card_engine now.";

class DirectionToolsTest : public test::AgentSessionTest {
  protected:
    // A session on `project`, saved at work/talk.tavrodoc.
    McpSession session_with(const Project& project) { return test::session_on_file(talk, project); }

    // The call, which must succeed.
    static json call(McpSession& session, std::string_view tool, const json& args) {
        const ToolResult reply = call_tool(session, tool, args);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function returning json. A refused call therefore records a failure and hands back null.
        EXPECT_TRUE(reply.has_value()) << tool << " " << args.dump() << ": " << reply.error();
        return reply.value_or(json());
    }

    // The base class is built first, so `work` is ready when this is set. The file's stem matters:
    // recorded voices and composed music are expected in "talk media" beside it.
    fs::path talk = work / "talk.tavrodoc";
};

// Two short texts, calm, with no music and no voice.
Project short_talk() {
    Project project = new_project();
    // Calm is neither of the two motions auto_direct is expected to choose, so a call that left
    // the motion alone would be caught.
    project.motion = Motion::Calm;
    project.elements.push_back(new_element(project, Text{"Why leaves fall", 60.0f, "Clean"}, {}));
    project.elements.push_back(
        new_element(project, Text{"Less light", 50.0f, "Clean"}, {0.0f, 150.0f}));
    return project;
}

// Drawings in a row 300 apart: five items sit at x = 0 to 1200, and 0 gives an empty board.
Project project_of(std::size_t items) {
    Project project = new_project();
    for (std::size_t i = 0; i < items; ++i) {
        project.elements.push_back(
            new_element(project, Drawing{"Light bulb"}, {static_cast<float>(i) * 300.0f, 0.0f}));
    }
    return project;
}

// Keeps blank lines as empty strings: "a\n\nb" gives three entries. A newline at the very end adds
// one more empty entry, so the guide's line count also proves that it doesn't end in one.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto line : std::views::split(text, '\n'))
        lines.emplace_back(line.begin(), line.end());
    return lines;
}

TEST_F(DirectionToolsTest, TheGuideIsFourteenLinesWithTwoBlankOnes) {
    McpSession session = session_with(new_project());
    const json reply = call(session, "cinematic_guide", json::object());
    ASSERT_TRUE(reply.is_string());
    const std::string text = reply.get<std::string>();
    const std::vector<std::string> lines = lines_of(text);
    // Must stop the test on a mismatch, because fixed indexes are read below.
    ASSERT_EQ(lines.size(), 14u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].empty(), i == 1 || i == 12) << "line " << i + 1;
    EXPECT_EQ(lines.front(),
              "Tavrolin cinematic playbook (aim for broadcast-quality explainer videos)");
    EXPECT_TRUE(lines[2].starts_with("1. Hook fast."));
    EXPECT_TRUE(lines[11].starts_with("10. Land the ending."));
    EXPECT_TRUE(lines.back().ends_with("render_frame to look, export_video to finish."));
}

TEST_F(DirectionToolsTest, IssuesNameTheirItemOrNullAndASuggestionOnlyWhenThereIsOne) {
    const std::vector<Issue> issues = {
        {"high", std::nullopt, "The board is empty.", "Add items.", std::nullopt},
        {"low", 3, "A long line.", "Split it.", "Short line"},
    };
    // An issue about no single item keeps its "item" key with null, while a missing suggestion
    // drops the key altogether. Comparing whole values tells the two apart, as a "suggestion" of
    // null would not be equal.
    EXPECT_EQ(review_issues_json(issues), json::parse(R"([
        {"fix": "Add items.", "item": null, "message": "The board is empty.", "severity": "high"},
        {"fix": "Split it.", "item": 3, "message": "A long line.", "severity": "low",
         "suggestion": "Short line"}])"));
    EXPECT_EQ(review_issues_json({}), json::array());
}

TEST_F(DirectionToolsTest, TheReviewReadsTheProjectAndLeavesItAlone) {
    const Project project = short_talk();
    McpSession session = session_with(project);
    const json reply = call(session, "review_production", json::object());
    const Review review = review_project(project);
    // The whole object is compared, so an extra key in the reply fails as surely as a wrong value.
    EXPECT_EQ(reply, (json{{"issues", review_issues_json(review.issues)},
                           {"score", review.score},
                           {"strengths", review.strengths},
                           {"total_secs", static_cast<double>(review.length_secs)}}));
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_FALSE(review.issues.empty());
    EXPECT_EQ(session.project, project);
    EXPECT_EQ(session.saves, 0u);
}

// A project whose first item carries a recorded clip of one second, scheduled from its reveal.
Project voiced_talk(const fs::path& clip) {
    // Samples per second times bytes per frame is one second of silence, which agrees with the
    // length of 1.0 written in the narration below.
    EXPECT_TRUE(write_pcm_wav(clip, std::string(pcm_sample_rate * pcm_frame_bytes, '\0')));
    Project project = short_talk();
    project.elements[0].narration =
        Narration{"Leaves fall in autumn.", "system", "", clip.string(), 1.0f, 0.0f};
    return project;
}

TEST_F(DirectionToolsTest, AutoDirectChoosesItsPresetAndMusic) {
    // The style is matched exactly: "Bold", "3" and no style at all give the lively preset. The
    // mood follows the preset until an item has a recorded voice, which makes it Calm at 0.35 even
    // for bold. A project that already has music keeps it, so its row has no mood and expects the
    // volume it started with.
    const struct {
        std::string_view label;
        json args;
        bool voiced;
        std::optional<std::string> music;  // the project's before the call
        Motion motion;                     // bouncy only for the bold preset
        std::optional<std::string_view> mood;
        float volume;
    } cases[] = {
        {"bold", {{"style", "bold"}}, false, {}, Motion::Bouncy, "Upbeat", 0.6f},
        {"Bold", {{"style", "Bold"}}, false, {}, Motion::Lively, "Corporate", 0.6f},
        {"another word", {{"style", "3"}}, false, {}, Motion::Lively, "Corporate", 0.6f},
        {"absent", json::object(), false, {}, Motion::Lively, "Corporate", 0.6f},
        {"voiced bold", {{"style", "bold"}}, true, {}, Motion::Bouncy, "Calm", 0.35f},
        {"voiced subtle", json::object(), true, {}, Motion::Lively, "Calm", 0.35f},
        {"has music", {{"style", "bold"}}, false, "song.wav", Motion::Bouncy, {}, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Three rows expect Corporate, and the process id in the track's name is the same for all,
        // so a track left by an earlier row would satisfy the file check below. The wipe has to
        // come before the clip and the project are written.
        fs::remove_all(work);
        fs::create_directories(work);
        Project project = c.voiced ? voiced_talk(work / "clip.wav") : short_talk();
        if (c.music) {
            project.music = c.music;
            // Differs from both 0.6 and 0.35, so a volume overwritten by the call would show.
            project.music_volume = 0.8f;
        }
        McpSession session = session_with(project);

        const json reply = call(session, "auto_direct", c.args);
        const Project& directed = session.project;
        EXPECT_EQ(directed.motion, c.motion);
        ASSERT_TRUE(reply["changes"].is_array());
        EXPECT_EQ(reply["changes"].front(),
                  c.motion == Motion::Bouncy ? "Motion set to bouncy." : "Motion set to lively.");
        EXPECT_FLOAT_EQ(directed.music_volume, c.volume);
        // Changes are reported in order, motion first and music last, so the last entry tells
        // whether a track was added.
        const json& last_change = reply["changes"].back();
        if (!c.mood) {
            EXPECT_EQ(directed.music, c.music);
            EXPECT_FALSE(last_change.get<std::string>().starts_with("Added"));
        } else {
            EXPECT_EQ(last_change, fmt::format("Added {} background music from the built-in "
                                               "composer.",
                                               *c.mood));
            // The track's file name carries the mood in lower case, then the process id: Upbeat
            // becomes music-upbeat-<pid>.wav.
            std::string lower(*c.mood);
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const fs::path track =
                work / "talk media" / fmt::format("music-{}-{}.wav", lower, ::getpid());
            EXPECT_EQ(directed.music, track.string());
            EXPECT_TRUE(fs::is_regular_file(track));
            const std::optional<int> bpm = composer_bpm("composer", *c.mood);
            ASSERT_TRUE(bpm.has_value());
            EXPECT_EQ(directed.music_bpm, static_cast<float>(*bpm));
        }
        test::expect_saved(session);
        // Motion and music change in one call, yet they reach the file in a single save.
        EXPECT_EQ(session.saves, 1u);
        // Reviewed after the call, since the score and the remaining issues describe the directed
        // project and not the one handed in.
        const Review review = review_project(directed);
        EXPECT_EQ(reply["score"], review.score);
        EXPECT_EQ(reply["remaining_issues"], review_issues_json(review.issues));
    }
}

TEST_F(DirectionToolsTest, AShortVideoGetsTenSecondsOfMusic) {
    McpSession session = session_with(short_talk());
    // Directing may change the timing, so the length is measured on a directed copy. With the
    // video under 9 s, a track of 10 s can't simply be following the video's length.
    Project directed = short_talk();
    (void)apply_direction(directed, false);
    ASSERT_LT(compute_total_secs(directed), 9.0f) << "the video must be shorter than the track";

    (void)call(session, "auto_direct", json::object());
    ASSERT_TRUE(session.project.music.has_value());
    const std::optional<float> secs = clip_length(*session.project.music);
    ASSERT_TRUE(secs.has_value());
    EXPECT_NEAR(*secs, 10.0f, 0.01f);
}

TEST_F(DirectionToolsTest, TheExplainTemplateBuildsAfterTheBoardsContent) {
    // The empty board checks indexes from 0; the board of five checks that the reply counts from
    // the items already there.
    for (const std::size_t before : {0u, 5u}) {
        SCOPED_TRACE(before);
        McpSession session = session_with(project_of(before));
        const json reply = call(session, "create_from_template", {{"template", "explain"}});
        const std::size_t count = session.project.elements.size();
        ASSERT_GT(count, before);
        // The indexes of the new items in board order: after five drawings the list starts 5, 6
        // and runs to the last element.
        std::vector<std::size_t> items;
        for (std::size_t i = before; i < count; ++i)
            items.push_back(i);
        EXPECT_EQ(reply["items"], items);
        EXPECT_FALSE(reply["beats"].empty());
        EXPECT_EQ(reply["shape"], "wide");
        // Just the first note is fixed here; others may follow it.
        EXPECT_EQ(reply["notes"].front(), voice_hint);
        EXPECT_EQ(reply["total_secs"], static_cast<double>(compute_total_secs(session.project)));
        const Review review = review_project(session.project);
        EXPECT_EQ(reply["score"], review.score);
        EXPECT_EQ(reply["issues"], review_issues_json(review.issues));
        test::expect_saved(session);
    }
}

// The voice lines of the items from `first` on, in order.
std::vector<std::string> voice_lines(const Project& project, std::size_t first) {
    // Items without a voice line are skipped, so a position in the result is not an item index.
    std::vector<std::string> lines;
    for (std::size_t i = first; i < project.elements.size(); ++i)
        if (project.elements[i].narration) lines.push_back(project.elements[i].narration->text);
    return lines;
}

// Every word a viewer reads or hears on the items from `first` on: texts, card field values and
// voice lines, one per entry.
std::vector<std::string> shown_words(const Project& project, std::size_t first) {
    std::vector<std::string> words = voice_lines(project, first);
    for (std::size_t i = first; i < project.elements.size(); ++i) {
        // Texts and cards are the kinds read here; a drawing adds nothing beyond its voice line.
        // For a card the values count and not the field keys.
        const Kind& kind = project.elements[i].kind;
        if (const Text* text = std::get_if<Text>(&kind)) words.push_back(text->text);
        if (const Web* web = std::get_if<Web>(&kind)) {
            for (const auto& [key, value] : web->card.fields)
                words.push_back(value);
        }
    }
    return words;
}

// With one field given, every other field is left out with its part: none of another field's
// example words show or are said, and the notes name the fields left out.
TEST_F(DirectionToolsTest, OneFieldGivenLeavesTheOthersOutAndNamesThem) {
    // Held for the whole test, so that the replies don't depend on a browser installed on the
    // machine.
    const test::CardEnginePlaces no_browser;
    constexpr std::string_view given = "Zebra crossings glow";
    const auto check = [&](std::string_view tool, std::string_view kind_key, std::string_view key,
                           std::span<const CardField> fields) {
        // Needs at least one field in every template and snippet. The first one gets the value and
        // the rest are expected in the note.
        const CardField& first = fields.front();
        SCOPED_TRACE(fmt::format("{} {} {}", tool, key, first.key));
        McpSession session = session_with(new_project());
        const json reply = call(session, tool, {{kind_key, key}, {"fields", {{first.key, given}}}});
        const std::vector<std::string> words = shown_words(session.project, 0);
        std::string left_out;
        for (const CardField& field : fields.subspan(1)) {
            // A field with no example has nothing to leave out and isn't named in the note.
            // Searching for its empty text would also fail, because an empty string is found at
            // position 0 of any string.
            if (field.default_value.empty()) continue;
            // Builds the list in table order, as "Label" (key), "Label" (key), with the comma put
            // before every entry but the first.
            left_out +=
                fmt::format("{}\"{}\" ({})", left_out.empty() ? "" : ", ", field.label, field.key);
            // A long example may be spread over several items, so each line is searched for by
            // itself. For the same reason as above, an example must not contain a blank line.
            for (const auto line : std::views::split(field.default_value, '\n')) {
                const std::string example(line.begin(), line.end());
                for (const std::string& shown : words)
                    EXPECT_EQ(shown.find(example), std::string::npos)
                        << field.key << ": \"" << example << "\" in \"" << shown << "\"";
            }
        }
        const std::string note =
            "Left out, as no value was given: " + left_out + ". Give those fields to add them.";
        // Exactly one such note, or none when there was no field to leave out.
        EXPECT_EQ(std::ranges::count(reply["notes"], json(note)), left_out.empty() ? 0 : 1)
            << reply["notes"].dump();
    };
    // Walks both tables, so a new template or snippet is covered without a change here.
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES)
        check("create_from_template", "template", video_template.key, video_template.fields);
    for (const Snippet& snippet : SNIPPETS)
        check("add_snippet", "snippet", snippet.key, snippet.fields);
}

// A field given empty leaves the part it fills out.
TEST_F(DirectionToolsTest, AFieldGivenEmptyLeavesItsPartOut) {
    McpSession explain = session_with(new_project());
    const json beats = call(explain, "create_from_template", {{"template", "explain"}})["beats"];
    McpSession no_takeaway = session_with(new_project());
    json without = beats;
    // The expected beats are the full build's minus "takeaway", the others in their old order. If
    // that beat were missing, the position would be one past the end and erase would throw,
    // failing the test.
    without.erase(std::ranges::find(without, "takeaway") - without.begin());
    // Every field gets its example, so that the emptied takeaway is the one difference from the
    // first build. The round brackets matter: braces can wrap the value in an array.
    json fields(template_examples("explain"));
    fields["takeaway"] = "";
    EXPECT_EQ(call(no_takeaway, "create_from_template",
                   {{"template", "explain"}, {"fields", fields}})["beats"],
              without);

    // The value alone is spoken as "87%."; a label is joined to it with "of". The last row shows
    // that a label given empty reads the same as one not given.
    const struct {
        json fields;
        std::vector<std::string> lines;
    } cases[] = {
        {{{"value", "87%"}}, {"87%."}},
        {{{"value", "87%"}, {"label", "adults have no emergency savings"}},
         {"87% of adults have no emergency savings."}},
        {{{"value", "87%"}, {"label", ""}, {"like", ""}}, {"87%."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        McpSession session = session_with(new_project());
        call(session, "add_snippet", {{"snippet", "big_number"}, {"fields", c.fields}});
        EXPECT_EQ(voice_lines(session.project, 0), c.lines);
    }
}

TEST_F(DirectionToolsTest, UnknownKeysFailWithEveryKeyAndChangeNothing) {
    // The error lists the keys in table order, so the expected text is built from the table
    // itself.
    const std::string templates = fmt::format(
        "{}", fmt::join(VIDEO_TEMPLATES | std::views::transform(&VideoTemplate::key), ", "));
    const std::string snippets =
        fmt::format("{}", fmt::join(SNIPPETS | std::views::transform(&Snippet::key), ", "));
    // Keys are neither trimmed nor matched without regard to case, as "Explain " and "EXPLAIN"
    // show. The number 5 is refused for its type, while arguments that aren't an object count as a
    // missing key.
    const struct {
        std::string_view tool;
        json args;
        std::string error;
    } cases[] = {
        {"create_from_template",
         {{"template", "Explain "}},
         "Unknown template 'Explain '. Options: " + templates},
        {"create_from_template",
         {{"template", "EXPLAIN"}},
         "Unknown template 'EXPLAIN'. Options: " + templates},
        {"create_from_template", {{"template", 5}}, "template must be text."},
        {"create_from_template", json::array({"explain"}),
         "template is required. Call list_templates to see them."},
        {"add_snippet", {{"snippet", "nope"}}, "Unknown snippet 'nope'. Options: " + snippets},
        {"add_snippet", json::object(), "snippet is required. Call list_snippets to see them."},
    };
    // Eleven commas mean twelve templates, and eighteen mean nineteen snippets. Both numbers need
    // changing when a table grows or shrinks.
    EXPECT_EQ(std::ranges::count(templates, ','), 11);
    EXPECT_EQ(std::ranges::count(snippets, ','), 18);
    const Project project = project_of(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        McpSession session = session_with(project);
        const ToolResult reply = call_tool(session, c.tool, c.args);
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error(), c.error);
        EXPECT_EQ(session.project, project);
        EXPECT_EQ(session.saves, 0u);
    }
}

TEST_F(DirectionToolsTest, AVoiceOfFalseWrittenAsTextRecordsNothingAndHints) {
    McpSession session = session_with(new_project());
    const json reply =
        call(session, "add_snippet", {{"snippet", "hook_question"}, {"voice", "false"}});
    // The array is compared whole: if the text "false" were taken as true, notes on the recording
    // would stand here in place of the hint.
    EXPECT_EQ(reply["notes"], json::array({voice_hint}));
    EXPECT_EQ(reply["items"].front(), 0);
    // Proves that the loop met a voice line at all; otherwise its checks could pass without
    // running.
    bool narrated = false;
    for (const Element& item : session.project.elements) {
        if (!item.narration) continue;
        narrated = true;
        EXPECT_FALSE(item.narration->audio.has_value());
        EXPECT_EQ(item.narration->model, default_voice_model());
    }
    EXPECT_TRUE(narrated) << "the snippet gives its first item a voice line";
    test::expect_saved(session);
}

// With voice true every new voice line is spoken by the computer voice into the media folder;
// without espeak-ng each one is skipped with its reason and the build still stands.
TEST_F(DirectionToolsTest, AVoiceOfTrueRecordsEveryVoiceLineOrSaysWhyNot) {
    for (const bool speaker : {true, false}) {
        SCOPED_TRACE(speaker ? "espeak-ng" : "no espeak-ng");
        std::optional<test::ScopedEnv> no_programs;
        // Points PATH at a folder that is never made, so no program is found there. It is set
        // before the call and lasts to the end of this turn. The other turn leaves PATH alone and
        // needs espeak-ng on the machine.
        if (!speaker) no_programs.emplace("PATH", (work / "no-programs").string());
        McpSession session = session_with(project_of(1));
        const json reply =
            call(session, "add_snippet", {{"snippet", "turning_point"}, {"voice", true}});
        std::vector<std::string> skipped;
        std::size_t voiced = 0;
        // Item 0 is the drawing placed beforehand, which also means the skipped notes must name
        // board indexes, starting at 1, and not positions within the snippet.
        for (std::size_t i = 1; i < session.project.elements.size(); ++i) {
            const std::optional<Narration>& narration = session.project.elements[i].narration;
            if (!narration) continue;
            ++voiced;
            if (speaker) {
                ASSERT_TRUE(narration->audio.has_value()) << i;
                // The file is named by the element's id, not by its index.
                EXPECT_EQ(fs::path(*narration->audio),
                          work / "talk media" /
                              fmt::format("narration-{}.wav", session.project.elements[i].id));
                EXPECT_EQ(narration->model, "system");
                EXPECT_GT(narration->secs, 0.2f);
            } else {
                EXPECT_FALSE(narration->audio.has_value()) << i;
                skipped.push_back(fmt::format(
                    "Voice-over for item {} skipped: The computer voice needs espeak-ng, which "
                    "isn't installed (install the espeak-ng package).",
                    i));
            }
        }
        EXPECT_GT(voiced, 0u) << "the snippet gives its first item a voice line";
        // With the speaker present the list is empty, so the notes must be an empty array: no
        // skips, and no hint to record what has just been recorded.
        EXPECT_EQ(reply["notes"], json(skipped));
        test::expect_saved(session);
    }
}

TEST_F(DirectionToolsTest, EveryCardSnippetTellsOfTheCardEngineWhileThereIsNoBrowser) {
    const test::CardEnginePlaces no_browser;
    McpSession session = session_with(new_project());
    // Both calls go to the same session, so the second must repeat the note although the board
    // already holds a card.
    for (const std::string_view snippet : {"chart", "steps"}) {
        SCOPED_TRACE(snippet);
        const json reply = call(session, "add_snippet", {{"snippet", snippet}});
        EXPECT_EQ(reply["notes"], json::array({voice_hint, card_engine_note}));
    }
    // The board has cards by now, so the missing note shows that it depends on what this call adds
    // and not on what is already there.
    const json plain = call(session, "add_snippet", {{"snippet", "hook_question"}});
    EXPECT_EQ(plain["notes"], json::array({voice_hint})) << "no card, no note";
}

TEST_F(DirectionToolsTest, ABuildWhoseSaveFailsLeavesTheSessionAsItWas) {
    // A plain file standing where the project's folder should be makes the save fail with the
    // system's error 20, whatever rights the test runs with.
    const fs::path blocker = work / "not-a-folder";
    test::write_file(blocker, "");
    const Project project = project_of(2);
    const struct {
        std::string_view tool;
        json args;
    } cases[] = {
        {"create_from_template", {{"template", "explain"}}},
        {"add_snippet", {{"snippet", "chart"}}},
        {"auto_direct", {{"style", "bold"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Built directly and not through session_with, which would try to save the project at
        // once.
        McpSession session{.project = project, .path = blocker / "talk.tavrodoc"};
        const ToolResult reply = call_tool(session, c.tool, c.args);
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error(), "Not a directory (os error 20)");
        // The build happens before the save fails, so equality here shows that its items, motion
        // and music never stay in the session.
        EXPECT_EQ(session.project, project);
        EXPECT_EQ(session.saves, 0u);
    }
}

}  // namespace
}  // namespace tav
