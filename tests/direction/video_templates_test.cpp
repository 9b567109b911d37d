#include "direction/video_templates.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "direction/template_table.h"
#include "model/enum_words.h"
#include "model/timing.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_measure;
using testing::text_item;
using Values = std::map<std::string, std::string>;
using Keys = std::vector<std::string>;

TEST(TemplateTable, KeysAndFormsMatchTheFixedLists) {
    ASSERT_EQ(VIDEO_TEMPLATES.size(), TEMPLATE_KEYS.size());
    for (std::size_t i = 0; i < VIDEO_TEMPLATES.size(); ++i) {
        const VideoTemplate& video_template = VIDEO_TEMPLATES[i];
        SCOPED_TRACE(std::string(video_template.key));
        EXPECT_EQ(video_template.key, TEMPLATE_KEYS[i]);
        EXPECT_EQ(find_template(video_template.key), &video_template);
        ASSERT_GE(video_template.fields.size(), 6u);
        ASSERT_LE(video_template.fields.size(), 10u);
        std::set<std::string_view> keys;
        for (const CardField& field : video_template.fields) {
            EXPECT_TRUE(keys.insert(field.key).second) << field.key;
            EXPECT_TRUE(field.input.kind == FieldInput::Kind::Line ||
                        field.input.kind == FieldInput::Kind::Lines)
                << field.key;
            EXPECT_FALSE(field.label.empty()) << field.key;
        }
        const auto last = video_template.fields.last(3);
        EXPECT_EQ(last[0].key, "cta");
        EXPECT_EQ(last[0].label, "Call to action");
        EXPECT_EQ(last[1].key, "next");
        EXPECT_EQ(last[2].key, "button");
        EXPECT_EQ(last[2].hint, "Optional");
    }
}

TEST(TemplateTable, LookupIsExact) {
    for (const char* key : {"Explain", " explain", "explain ", "how to", ""})
        EXPECT_EQ(find_template(key), nullptr) << key;
}

TEST(TemplateExamples, EveryFieldWithItsExample) {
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
    EXPECT_TRUE(template_examples("How_to").empty());
}

TEST(BuildFromTemplate, UnknownKeyNamesTheOptionsAndChangesNothing) {
    Project project = new_project();
    project.elements.push_back(text_item({5, 5}, "kept", 56));
    project.end_hold_secs = 0.5f;
    const Project before = project;
    for (const char* key : {"Explain", " explain", "explain ", "how to", "nope"}) {
        const auto result = build_from_template(project, key, {}, fake_measure());
        ASSERT_FALSE(result.has_value()) << key;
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
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (Keys{"hook_question", "definition", "flow", "takeaway", "call_to_action"}));
    ASSERT_FALSE(project.elements.empty());
    // Every beat speaks, some over several of their items.
    std::size_t voiced = 0;
    for (const Element& element : project.elements)
        if (element.narration) ++voiced;
    EXPECT_GE(voiced, result->size());
}

// A moment's voice line is spread over its items: each sentence or list step starts with the
// item it speaks about, not all of it with the moment's first item.
TEST(BuildFromTemplate, VoiceFollowsThePicture) {
    const struct {
        const char* key;
        Shape shape;
        std::map<std::size_t, std::string> said;  // narration by item index
    } videos[] = {
        {"explain",
         Shape::Wide,
         {{0, "Why are leaves green?"},
          {2, "Chlorophyll is the pigment that catches sunlight."},
          {5, "Sunlight hits the leaf,"},                 // the first stage's picture
          {7, "then chlorophyll catches red and blue,"},  // the arrow before the stage
          {10, "then green bounces back to your eyes."},
          {13, "Leaves are green because they reflect green light."},
          {15, "Follow for more"}}},
        {"tips",
         Shape::Tall,
         {{0, "3 habits that grow your savings"},
          {2, "First: pay yourself first."},          // the first point's picture
          {4, "Second: automate a small transfer."},  // the point's picture
          {6, "Third: review spending every Sunday."},
          {8,
           "Recap: pay yourself first, automate a small transfer, review spending every "
           "Sunday."},
          {9, "Small, automatic, every week."},
          {11, "Follow for one money tip a day"}}},
    };
    for (const auto& video : videos) {
        SCOPED_TRACE(video.key);
        Project project = new_project();
        project.shape = video.shape;
        ASSERT_TRUE(build_from_template(project, video.key, {}, fake_measure()));
        std::map<std::size_t, std::string> said;
        for (std::size_t i = 0; i < project.elements.size(); ++i)
            if (project.elements[i].narration) said[i] = project.elements[i].narration->text;
        EXPECT_EQ(said, video.said);
    }
    // The third point's words start with its picture, the item before its text.
    Project tips = new_project();
    tips.shape = Shape::Tall;
    ASSERT_TRUE(build_from_template(tips, "tips", {}, fake_measure()));
    EXPECT_EQ(std::get<Text>(tips.elements[7].kind).text.substr(0, 3), "3. ");
}

TEST(BuildFromTemplate, EmptyMapBuildsTheExampleVideo) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        Project from_empty = new_project();
        Project from_examples = new_project();
        ASSERT_TRUE(build_from_template(from_empty, video_template.key, {}, fake_measure()));
        ASSERT_TRUE(build_from_template(from_examples, video_template.key,
                                        template_examples(video_template.key), fake_measure()));
        EXPECT_EQ(from_empty, from_examples) << video_template.key;
    }
}

// Every example video passes its own review of the words on screen, as built and after either
// style of auto-direct, which cannot shorten a card.
TEST(BuildFromTemplate, ExampleVideosAreNotTooWordyForTheirOwnReview) {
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
            EXPECT_EQ(wordy(built), Keys{});
            for (const bool bold : {false, true}) {
                Project directed = built;
                apply_direction(directed, bold);
                EXPECT_EQ(wordy(directed), Keys{}) << (bold ? "bold" : "subtle");
            }
        }
    }
}

TEST(BuildFromTemplate, ExampleTitles) {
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

    Project titled = new_project();
    titled.title = "My own";
    ASSERT_TRUE(build_from_template(titled, "explain", {}, fake_measure()));
    EXPECT_EQ(titled.title, "My own");
}

TEST(BuildFromTemplate, SetsTheExplainerLook) {
    const std::set<std::string_view> calm{"story", "history", "case_study"};
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        Project project = new_project();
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
        EXPECT_EQ(project.motion,
                  calm.contains(video_template.key) ? Motion::Calm : Motion::Lively);
        EXPECT_TRUE(project.zoom_out_at_end);
    }
}

// The beats are framed for a video with captions, whatever the project held before.
TEST(BuildFromTemplate, LookIsInPlaceBeforeTheBeats) {
    for (const Shape shape : {Shape::Wide, Shape::Tall}) {
        Project without = new_project();
        without.shape = shape;
        without.captions = false;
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
    const Case cases[] = {
        {Shape::Wide, 1.0f, true, 2.0f},
        {Shape::Wide, 3.0f, true, 3.0f},
        {Shape::Tall, 2.0f, false, 2.0f},
        {Shape::Square, 0.0f, false, 2.0f},
    };
    for (const Case& c : cases) {
        Project project = new_project();
        project.shape = c.shape;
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
    const std::vector<Element> first = project.elements;
    ASSERT_TRUE(build_from_template(project, "explain", {}, fake_measure()));
    EXPECT_EQ(project.title, "Sam earns well but never has money left");
    ASSERT_GT(project.elements.size(), first.size());
    float right = -1e9f;
    for (std::size_t i = 0; i < first.size(); ++i) {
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
    constexpr float beat = 0.5f;
    Project synced = music_project(true);
    ASSERT_TRUE(build_from_template(synced, "explain", {}, fake_measure()));
    Project unsynced = music_project(false);
    ASSERT_TRUE(build_from_template(unsynced, "explain", {}, fake_measure()));
    ASSERT_NE(synced.elements, unsynced.elements);

    std::size_t on_beat = 0;
    for (std::size_t k = 1; k < synced.elements.size(); ++k) {
        const float start = step_times(synced.elements, k).draw_start;
        const float shift = std::round(start / beat) * beat - start;
        const bool could_move = synced.elements[k - 1].pause_secs + shift >= 0.15f;
        const bool in_window = std::fabs(shift) > 0.011f && std::fabs(shift) <= 0.149f;
        EXPECT_FALSE(in_window && could_move) << k << " starts at " << start;
        if (std::fabs(shift) <= 0.011f) ++on_beat;
    }
    EXPECT_GT(on_beat, 0u);

    // With beat sync off, the timing is what the insertion chose.
    Project silent = new_project();
    ASSERT_TRUE(build_from_template(silent, "explain", {}, fake_measure()));
    EXPECT_EQ(unsynced.elements, silent.elements);
}

}  // namespace
}  // namespace tav
