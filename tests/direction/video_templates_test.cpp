/*
 * Checks the built-in video templates from the table up to the finished project. The table tests
 * pin keys, field forms and example values; the rest run build_from_template on a project and
 * inspect what it left there: elements, narration, title, look settings and timing. Text is
 * measured with fake_measure, and an empty value map stands for the template's own examples. The
 * helpers in the middle reduce a project to its narration by item index and to the words an item
 * shows, so that voice and picture can be compared.
 */
#include "direction/video_templates.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "direction/template_table.h"
#include "model/enum_words.h"
#include "model/timing.h"
#include "platform/unicode.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::text_item;
using Values = std::map<std::string, std::string>;
using Keys = std::vector<std::string>;

TEST(TemplateTable, KeysAndFormsMatchTheFixedLists) {
    // The sizes must match before the loop, because the same index is used on both lists.
    ASSERT_EQ(VIDEO_TEMPLATES.size(), TEMPLATE_KEYS.size());
    for (std::size_t i = 0; i < VIDEO_TEMPLATES.size(); ++i) {
        const VideoTemplate& video_template = VIDEO_TEMPLATES[i];
        SCOPED_TRACE(std::string(video_template.key));
        EXPECT_EQ(video_template.key, TEMPLATE_KEYS[i]);
        // Compares addresses, not contents: the lookup has to return the table's own entry. A
        // second entry with the same key could not pass this for both.
        EXPECT_EQ(find_template(video_template.key), &video_template);
        // These bounds stop the test on failure, because last(3) below is undefined on a span with
        // fewer than three fields.
        ASSERT_GE(video_template.fields.size(), 6u);
        ASSERT_LE(video_template.fields.size(), 10u);
        std::set<std::string_view> keys;
        for (const CardField& field : video_template.fields) {
            // insert reports false in its second member when the key is already there, which is
            // how a repeated field key within one template shows up.
            EXPECT_TRUE(keys.insert(field.key).second) << field.key;
            EXPECT_TRUE(field.input.kind == FieldInput::Kind::Line ||
                        field.input.kind == FieldInput::Kind::Lines)
                << field.key;
            EXPECT_FALSE(field.label.empty()) << field.key;
        }
        // The last three fields are the same in all the templates: cta, next and button, in that
        // order. New fields of a template therefore go before them.
        const auto last = video_template.fields.last(3);
        EXPECT_EQ(last[0].key, "cta");
        EXPECT_EQ(last[0].label, "Call to action");
        EXPECT_EQ(last[1].key, "next");
        EXPECT_EQ(last[2].key, "button");
        EXPECT_EQ(last[2].hint, "Optional");
    }
}

TEST(TemplateTable, LookupIsExact) {
    // The near misses differ from real keys by a capital, a leading or trailing space, or a space
    // in place of the underscore, so the lookup must neither trim nor fold case.
    for (const char* key : {"Explain", " explain", "explain ", "how to", ""})
        EXPECT_EQ(find_template(key), nullptr) << key;
}

TEST(TemplateExamples, EveryFieldWithItsExample) {
    // A list field's example is one string with a newline between its steps and none after the
    // last, the same form a caller passes in.
    const Values examples = template_examples("how_to");
    EXPECT_EQ(examples, (Values{{"goal", "How to start saving in 3 steps"},
                                {"steps",
                                 "Open a savings account\nSet a transfer for payday\n"
                                 "Leave it for 3 months"},
                                {"mistake", "Saving whatever is left at the end of the month"},
                                {"instead", "Save first, the day you get paid"},
                                {"cta", "Follow for more"},
                                {"next", ""},
                                {"button", "Follow"}}));
    // An unknown key gives an empty map, not an error.
    EXPECT_TRUE(template_examples("How_to").empty());
}

TEST(BuildFromTemplate, UnknownKeyNamesTheOptionsAndChangesNothing) {
    Project project = new_project();
    // Gives the project an element and a changed end hold, so that a build which clears or resets
    // something before it rejects the key is caught by the comparison.
    project.elements.push_back(text_item({5, 5}, "kept", 56));
    project.end_hold_secs = 0.5f;
    const Project before = project;
    for (const char* key : {"Explain", " explain", "explain ", "how to", "nope"}) {
        const auto result = build_from_template(project, key, {}, fake_measure());
        ASSERT_FALSE(result.has_value()) << key;
        // The whole message is compared, so a new, renamed or reordered template has to be
        // reflected in this list of options too.
        EXPECT_EQ(result.error(),
                  "No template called '" + std::string(key) +
                      "'. Options: explain, tips, myth, problem_solution, how_to, one_number, "
                      "doing_it_wrong, case_study, story, compare, history, data");
        EXPECT_EQ(project, before) << key;
    }
}

TEST(BuildFromTemplate, InsertsTheBeatsAsShotsAndNamesThem) {
    Project project = new_project();
    const auto result = build_from_template(project, "explain", {}, fake_measure());
    // Must be an ASSERT, since the next line dereferences the result. The error text is only read
    // when the check fails, when there is one.
    ASSERT_TRUE(result.has_value()) << result.error();
    // The result names the beats that were built, in play order. It does not count elements: one
    // beat can insert several.
    EXPECT_EQ(*result, (Keys{"hook_question", "definition", "flow", "takeaway", "call_to_action"}));
    ASSERT_FALSE(project.elements.empty());
    // Every beat speaks, some over several of their items.
    std::size_t voiced = 0;
    for (const Element& element : project.elements)
        if (element.narration) ++voiced;
    EXPECT_GE(voiced, result->size());
}

// The narration texts by item index.
std::map<std::size_t, std::string> said_by_item(const Project& project) {
    // Items without narration get no entry, so comparing the whole map also checks which items
    // stay silent.
    std::map<std::size_t, std::string> said;
    for (std::size_t i = 0; i < project.elements.size(); ++i)
        if (project.elements[i].narration) said[i] = project.elements[i].narration->text;
    return said;
}

// Each sentence or list step of a moment's voice is said by the item that shows its words, not
// all of it by the moment's first item nor by the pictures before the words.
TEST(BuildFromTemplate, EachLineIsSaidAsItsWordsAppear) {
    const struct {
        const char* key;
        Shape shape;
        std::map<std::size_t, std::string> said;  // narration by item index
    } videos[] = {
        {"explain",
         Shape::Wide,
         {{0, "Why are leaves green?"},
          {2, "Chlorophyll is the pigment that catches sunlight."},
          {6, "Sunlight hits the leaf,"},  // the first stage's words, after its picture
          {9, "then chlorophyll catches red and blue,"},
          {12, "then green bounces back to your eyes."},
          {14, "Leaves are green because they reflect green light."},  // after the key
          {15, "Follow for more"}}},
        {"tips",
         Shape::Tall,
         {{0, "3 habits that grow your savings"},
          {3, "First: pay yourself first."},
          {5, "Second: automate a small transfer."},
          {7, "Third: review spending every Sunday."},
          {8,
           "Recap: pay yourself first, automate a small transfer, review spending every "
           "Sunday."},
          {10, "Small, automatic, every week."},
          {11, "Follow for one money tip a day"}}},
    };
    for (const auto& video : videos) {
        SCOPED_TRACE(video.key);
        Project project = new_project();
        project.shape = video.shape;
        ASSERT_TRUE(build_from_template(project, video.key, {}, fake_measure()));
        // For "explain" the one line of the flow beat is split at its commas and lands on items 6,
        // 9 and 12. A change that adds or removes an item before these shifts the indexes, and the
        // table above has to follow.
        EXPECT_EQ(said_by_item(project), video.said);
    }
}

// The words an item shows: a text's, or a card's field values.
std::string shown_words(const Element& item) {
    // Kinds other than text and web cards fall through and give an empty string, which the caller
    // reads as an item that shows no words.
    if (const Text* text = std::get_if<Text>(&item.kind)) return text->text;
    std::string words;
    // The newline after each value keeps the end of one field from joining the start of the next
    // into a word that neither holds.
    if (const Web* web = std::get_if<Web>(&item.kind))
        for (const auto& [key, value] : web->card.fields)
            words += value + "\n";
    return words;
}

// A value for field number `n` that every field shares a word with, and a marker word of its own
// on each line: "Bats qz3q", or three such lines for a list.
std::string marked_value(const CardField& field, std::size_t n) {
    // Field 3 gets qz30q, and as a list qz30q, qz31q and qz32q. Steps of ten keep the fields'
    // markers apart, and the closing q keeps a short one from matching a longer one: without it,
    // qz1 from field 0 would be found in field 1's qz10q.
    const auto line = [](std::size_t k) { return "Bats qz" + std::to_string(k) + "q"; };
    if (field.input.kind == FieldInput::Kind::Line) return line(10 * n);
    return line(10 * n) + "\n" + line(10 * n + 1) + "\n" + line(10 * n + 2);
}

// Every sentence that speaks of a marked value is said by an item that shows one of the markers
// it names, or by an unmarked item whose words it says.
void expect_lines_on_their_items(const Project& project) {
    for (const auto& [index, said] : said_by_item(project)) {
        const std::string shown = shown_words(project.elements[index]);
        std::size_t from = 0;
        while (from < said.size()) {
            // Cuts after the next sentence mark. "A. B" gives "A." with end at 2, then finds no
            // mark and takes the rest, "B". The end is past from on each pass, so the loop
            // finishes.
            std::size_t end = said.find_first_of(".?!", from);
            end = end == std::string::npos ? said.size() : end + 1;
            const std::string_view sentence = trim(std::string_view(said).substr(from, end - from));
            from = end;
            bool marked = false;
            bool shows_one = false;
            // Walks through the markers in the sentence. One that the item shows is enough,
            // because a sentence may join the words of several fields.
            for (std::size_t at = sentence.find("qz"); at != std::string_view::npos;
                 at = sentence.find("qz", at + 2)) {
                // The search starts after "qz" so that it finds the closing q and not the opening
                // one. For qz30q at position 5, close is 9 and the marker is 5 characters long.
                const std::size_t close = sentence.find('q', at + 2);
                const std::string_view marker = sentence.substr(at, close + 1 - at);
                marked = true;
                shows_one = shows_one || shown.find(marker) != std::string::npos;
            }
            // A sentence may name another field's words after the item's own, as a definition
            // does: "Term is meaning."
            const bool unmarked_words_said = shown.find("qz") == std::string::npos &&
                                             !shown.empty() &&
                                             sentence.find(shown) != std::string_view::npos;
            // Sentences that hold no marker, such as a template's own wording, are not judged
            // here.
            EXPECT_TRUE(!marked || shows_one || unmarked_words_said)
                << "item " << index << " says \"" << sentence << "\" but shows \"" << shown << "\"";
        }
    }
}

// Words repeat across the fields, as they do in real videos: the lines still go with their own
// items, whether one field is given or all of them.
TEST(BuildFromTemplate, LinesGoWithTheirOwnItemsWhenWordsRepeat) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        Values all;
        for (std::size_t n = 0; n < video_template.fields.size(); ++n) {
            const CardField& field = video_template.fields[n];
            const std::string value = marked_value(field, n);
            // Collects the values while the single-field videos are built, so that after the loop
            // the map holds every field for the last build.
            all[std::string(field.key)] = value;
            SCOPED_TRACE(std::string(video_template.key) + " with " + std::string(field.key));
            Project one = new_project();
            one.shape = Shape::Tall;
            // Each field alone first, so that a failure names the field whose line went to the
            // wrong item.
            ASSERT_TRUE(build_from_template(one, video_template.key,
                                            {{std::string(field.key), value}}, fake_measure()));
            expect_lines_on_their_items(one);
        }
        SCOPED_TRACE(std::string(video_template.key) + " with every field");
        Project every = new_project();
        every.shape = Shape::Tall;
        ASSERT_TRUE(build_from_template(every, video_template.key, all, fake_measure()));
        expect_lines_on_their_items(every);
    }
}

TEST(BuildFromTemplate, EmptyMapBuildsTheExampleVideo) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        Project from_empty = new_project();
        Project from_examples = new_project();
        ASSERT_TRUE(build_from_template(from_empty, video_template.key, {}, fake_measure()));
        ASSERT_TRUE(build_from_template(from_examples, video_template.key,
                                        template_examples(video_template.key), fake_measure()));
        // Whole projects are compared, not just their words, so two builds from the same values
        // must also agree in layout, timing and settings.
        EXPECT_EQ(from_empty, from_examples) << video_template.key;
    }
}

// Every example video passes its own review of the words on screen, as built and after either
// style of auto-direct, which cannot shorten a card.
TEST(BuildFromTemplate, ExampleVideosAreNotTooWordyForTheirOwnReview) {
    // Picks the issues by phrases from their messages, so these phrases have to stay in step with
    // the wording used by the review. Other kinds of issue are ignored.
    const auto wordy = [](const Project& project) {
        std::vector<std::string> found;
        for (const Issue& issue : review_project(project).issues) {
            if (issue.message.find("words on screen") != std::string::npos ||
                issue.message.find("readable") != std::string::npos)
                found.push_back(issue.message);
        }
        return found;
    };
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        for (const Shape shape : {Shape::Wide, Shape::Tall}) {
            SCOPED_TRACE(fmt::format("{} {}", video_template.key, static_cast<int>(shape)));
            Project built = new_project();
            built.shape = shape;
            ASSERT_TRUE(build_from_template(built, video_template.key, {}, fake_measure()));
            // Comparing with an empty list, not a count, makes a failure print the messages that
            // were found.
            EXPECT_EQ(wordy(built), Keys{});
            for (const bool bold : {false, true}) {
                // Each style starts from its own copy of the built video, so the bold pass does
                // not run on top of the subtle one.
                Project directed = built;
                apply_direction(directed, bold);
                EXPECT_EQ(wordy(directed), Keys{}) << (bold ? "bold" : "subtle");
            }
        }
    }
}

TEST(BuildFromTemplate, ExampleTitles) {
    // These templates take their title from example values, so changing such an example changes
    // the expected title here too.
    const std::pair<const char*, const char*> titles[] = {
        {"explain", "Why are leaves green?"},
        {"one_number", "1 in 3 adults have no emergency savings"},
        {"case_study", "3x more bookings in six months"},
        {"story", "Sam earns well but never has money left"},
    };
    for (const auto& [key, title] : titles) {
        Project project = new_project();
        ASSERT_TRUE(build_from_template(project, key, {}, fake_measure()));
        EXPECT_EQ(project.title, title) << key;
    }
}

TEST(BuildFromTemplate, TitleCountsCharactersNotBytes) {
    struct Case {
        const char* first;
        const char* second;
        const char* title;
    };
    // The limit lies at twelve characters. "Twelve chars" has 12 and stands alone; "Eleven char"
    // has 11, so the second value is added, with its capital lowered because it continues the
    // sentence. After "Why green?" it begins a new sentence and keeps its capital. Counted in
    // bytes, the accented case would pass the limit and lose its second value.
    const Case cases[] = {
        {"Twelve chars", "Term", "Twelve chars"},
        // The second value goes on the first's sentence, or starts its own after a question.
        {"Eleven char", "Term", "Eleven char term"},
        {"Why green?", "Chlorophyll", "Why green? Chlorophyll"},
        // 11 accented letters are 22 bytes.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "Term",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 term"},
        {"", "Term", "Term"},
        {"Short", "", "Short"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        Project project = new_project();
        ASSERT_TRUE(build_from_template(
            project, "explain", {{"question", c.first}, {"term", c.second}}, fake_measure()));
        EXPECT_EQ(project.title, c.title) << c.first;
    }

    // A title that is already set wins over the one made from the values.
    Project titled = new_project();
    titled.title = "My own";
    ASSERT_TRUE(build_from_template(titled, "explain", {}, fake_measure()));
    EXPECT_EQ(titled.title, "My own");
}

TEST(BuildFromTemplate, SetsTheExplainerLook) {
    const std::set<std::string_view> calm{"story", "history", "case_study"};
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        Project project = new_project();
        // Each setting starts at a value other than the one expected below, so a check can pass
        // only if the build itself wrote the setting.
        project.camera_style = CameraStyle::Cut;
        project.camera_drift = false;
        project.punch_in = false;
        project.captions = false;
        project.voice_pacing = VoicePacing::Wait;
        project.motion = Motion::Bouncy;
        project.zoom_out_at_end = false;
        ASSERT_TRUE(build_from_template(project, video_template.key, {}, fake_measure()));
        SCOPED_TRACE(std::string(video_template.key));
        EXPECT_EQ(project.camera_style, CameraStyle::Swoop);
        EXPECT_TRUE(project.camera_drift);
        EXPECT_TRUE(project.punch_in);
        EXPECT_TRUE(project.captions);
        EXPECT_EQ(project.voice_pacing, VoicePacing::Flow);
        // Only the templates in the calm set get calm motion. A new template is expected to be
        // lively unless its key is added there.
        EXPECT_EQ(project.motion,
                  calm.contains(video_template.key) ? Motion::Calm : Motion::Lively);
        // This holds for the shape of a new project. Tall and square videos are expected to end
        // with the zoom off, which ZoomOutAndEndHoldFollowTheShape covers.
        EXPECT_TRUE(project.zoom_out_at_end);
    }
}

// The beats are framed for a video with captions, whatever the project held before.
TEST(BuildFromTemplate, LookIsInPlaceBeforeTheBeats) {
    for (const Shape shape : {Shape::Wide, Shape::Tall}) {
        Project without = new_project();
        without.shape = shape;
        without.captions = false;
        // The two projects differ only in captions. If the build switched captions on after
        // placing the beats, the first would be laid out as if it had none and the elements could
        // differ.
        Project with = without;
        with.captions = true;
        ASSERT_TRUE(build_from_template(without, "explain", {}, fake_measure()));
        ASSERT_TRUE(build_from_template(with, "explain", {}, fake_measure()));
        EXPECT_EQ(without.elements, with.elements) << static_cast<int>(shape);
    }
}

TEST(BuildFromTemplate, ZoomOutAndEndHoldFollowTheShape) {
    struct Case {
        Shape shape;
        float end_hold;
        bool zoom_out;
        float expected_hold;
    };
    // The end hold is raised to at least 2 seconds and not shortened: 1 becomes 2, 0 becomes 2,
    // and 3 stays 3. Only the wide shape keeps the zoom out.
    const Case cases[] = {
        {Shape::Wide, 1.0f, true, 2.0f},
        {Shape::Wide, 3.0f, true, 3.0f},
        {Shape::Tall, 2.0f, false, 2.0f},
        {Shape::Square, 0.0f, false, 2.0f},
    };
    for (const Case& c : cases) {
        Project project = new_project();
        project.shape = c.shape;
        // Starts switched on, so that a false result shows the build turned it off for that shape.
        project.zoom_out_at_end = true;
        project.end_hold_secs = c.end_hold;
        ASSERT_TRUE(build_from_template(project, "compare", {}, fake_measure()));
        EXPECT_EQ(project.zoom_out_at_end, c.zoom_out) << static_cast<int>(c.shape);
        EXPECT_EQ(project.end_hold_secs, c.expected_hold) << c.end_hold;
    }
}

TEST(BuildFromTemplate, SecondBuildAppendsAndKeepsTheTitle) {
    Project project = new_project();
    ASSERT_TRUE(build_from_template(project, "story", {}, fake_measure()));
    // A copy, because the next build appends to the project's own vector.
    const std::vector<Element> first = project.elements;
    ASSERT_TRUE(build_from_template(project, "explain", {}, fake_measure()));
    EXPECT_EQ(project.title, "Sam earns well but never has money left");
    // Stops the test if nothing was added. The loops below index the first build's items in the
    // new list, and the last one would otherwise check nothing.
    ASSERT_GT(project.elements.size(), first.size());
    // Starts below any real position, then rises to the largest x among the first build's items.
    // Each added item must lie strictly to the right of it.
    float right = -1e9f;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Only id and kind are held fixed for the earlier items; their other values are not
        // compared.
        EXPECT_EQ(project.elements[i].id, first[i].id);
        EXPECT_EQ(project.elements[i].kind, first[i].kind);
        right = std::max(right, first[i].pos.x);
    }
    for (std::size_t i = first.size(); i < project.elements.size(); ++i)
        EXPECT_GT(project.elements[i].pos.x, right) << i;
}

TEST(BuildFromTemplate, TipsWithoutTipsBuildsTheRest) {
    Project project = new_project();
    const auto result = build_from_template(project, "tips", {{"tips", ""}}, fake_measure());
    ASSERT_TRUE(result.has_value()) << result.error();
    // The missing list does not fail the build. Its beats are left out and the returned keys name
    // only the three that remain.
    EXPECT_EQ(*result, (Keys{"promise", "takeaway", "call_to_action"}));
    EXPECT_FALSE(project.elements.empty());
}

Project music_project(bool beat_sync) {
    Project project = new_project();
    project.music = "music.mp3";
    project.music_bpm = 120.0f;  // a beat every 0.5 s
    project.beat_sync = beat_sync;
    return project;
}

TEST(BuildFromTemplate, SnapsItemStartsToTheBeat) {
    // Follows from the 120 beats per minute in music_project, 60 / 120, and has to change with it.
    constexpr float beat = 0.5f;
    Project synced = music_project(true);
    ASSERT_TRUE(build_from_template(synced, "explain", {}, fake_measure()));
    Project unsynced = music_project(false);
    ASSERT_TRUE(build_from_template(unsynced, "explain", {}, fake_measure()));
    // Snapping must have changed something, or the loop below would say little about it.
    ASSERT_NE(synced.elements, unsynced.elements);

    std::size_t on_beat = 0;
    // Begins at the second item because a start is moved through the pause of the item before it,
    // and the first has none.
    for (std::size_t k = 1; k < synced.elements.size(); ++k) {
        const float start = step_times(synced.elements, k).draw_start;
        // Signed distance to the nearest beat. A start at 3.4 rounds to 3.5 and gives +0.1; one at
        // 3.62 also rounds to 3.5 and gives -0.12.
        const float shift = std::round(start / beat) * beat - start;
        // The pause before must still last 0.15 s after the shift. A pause of 0.2 can take +0.1,
        // but -0.12 would leave 0.08, so that start may stay off the beat.
        const bool could_move = synced.elements[k - 1].pause_secs + shift >= 0.15f;
        // Up to 0.011 s off counts as on the beat, and beyond 0.149 s is too far to be snapped.
        // With beats 0.5 s apart a start can be as much as 0.25 s off, so some rightly stay where
        // they are.
        const bool in_window = std::fabs(shift) > 0.011f && std::fabs(shift) <= 0.149f;
        EXPECT_FALSE(in_window && could_move) << k << " starts at " << start;
        if (std::fabs(shift) <= 0.011f) ++on_beat;
    }
    // The loop also passes when no start can be moved, so at least one has to be on a beat.
    EXPECT_GT(on_beat, 0u);

    // With beat sync off, the timing is what the insertion chose.
    Project silent = new_project();
    // Only the elements are compared, because the projects themselves differ in their music.
    ASSERT_TRUE(build_from_template(silent, "explain", {}, fake_measure()));
    EXPECT_EQ(unsynced.elements, silent.elements);
}

}  // namespace
}  // namespace tav
