/*
 * Checks the recipes that turn a template's field values into an ordered list of beats. beats_of
 * finds a template by key and runs its recipe; the tests then compare either the moment names or
 * the texts of single beats. One test walks the tables themselves, so a new template or recipe
 * beat is covered without an edit there, while the others fix the results for chosen values.
 * Throughout, a missing key means the example text and an empty one means left blank.
 */
#include "direction/template_recipes.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "direction/snippet_table.h"
#include "direction/template_table.h"

namespace tav {
namespace {

using Values = std::map<std::string, std::string>;
using Keys = std::vector<std::string>;

// Uses EXPECT because ASSERT returns without a value and so compiles only in a void function. For
// an unknown key it records the failure and returns no beats, which spares the null dereference
// below.
std::vector<Beat> beats_of(std::string_view key, const Values& values) {
    const VideoTemplate* video_template = find_template(key);
    EXPECT_NE(video_template, nullptr) << key;
    if (!video_template) return {};
    return run_recipe(*video_template->recipe, FieldValues{values, video_template->fields});
}

// Keeps order and repeats, so comparing two such lists also checks the sequence and the number of
// beats.
Keys moments_of(const std::vector<Beat>& beats) {
    Keys moments;
    for (const Beat& beat : beats)
        moments.push_back(beat.moment);
    return moments;
}

// An unknown moment gives an empty set, the same as a beat without fields would, so the table test
// first asserts that the moment exists.
std::set<std::string> moment_field_keys(std::string_view moment) {
    std::set<std::string> keys;
    if (const Snippet* snippet = find_snippet(moment))
        for (const CardField& field : snippet->fields)
            keys.emplace(field.key);
    return keys;
}

bool is_template_field(const VideoTemplate& video_template, std::string_view key) {
    return std::ranges::any_of(video_template.fields,
                               [&](const CardField& field) { return field.key == key; });
}

// Every beat a recipe can make names a moment of the moment table and gives each of its fields a
// text, reading only fields that the template has.
TEST(TemplateRecipes, EveryBeatNamesAMomentAndAllItsFields) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        const Recipe& recipe = *video_template.recipe;
        // An empty opening names no field, so there is nothing to look up.
        if (!recipe.opening.empty()) {
            EXPECT_TRUE(is_template_field(video_template, recipe.opening)) << video_template.key;
        }
        for (const RecipeBeat& beat : recipe.beats) {
            SCOPED_TRACE(std::string(video_template.key) + " " + std::string(beat.moment));
            ASSERT_NE(find_snippet(beat.moment), nullptr);
            std::set<std::string> keys;
            for (const BeatField& field : beat.fields) {
                // The comparison of sets below would hide a key that is filled twice, so a failed
                // insert is caught here.
                EXPECT_TRUE(keys.emplace(field.key).second) << field.key;
                // Only with this source is the text the key of a template field.
                if (field.source == BeatField::Source::Field) {
                    EXPECT_TRUE(is_template_field(video_template, field.text)) << field.text;
                }
            }
            EXPECT_EQ(keys, moment_field_keys(beat.moment));
            // A beat that always comes needs no field to decide on it, so its on is not checked.
            if (beat.when != BeatWhen::Always) {
                EXPECT_TRUE(is_template_field(video_template, beat.on)) << beat.on;
            }
        }
        // The opening and closing beats, from the makers, with the examples and all blank.
        Values blank;
        // Each key is present with empty text, unlike the empty map, which brings in the examples.
        // The two runs take the recipes through both their fullest examples and their dropped
        // beats.
        for (const CardField& field : video_template.fields)
            blank[std::string(field.key)] = "";
        for (const Values& values : {Values{}, blank}) {
            for (const Beat& beat : beats_of(video_template.key, values)) {
                std::set<std::string> keys;
                for (const auto& [key, text] : beat.fields)
                    keys.insert(key);
                // An exact match of the sets means that a beat must carry a field even when its
                // text is empty, and may carry none that the moment lacks.
                EXPECT_EQ(keys, moment_field_keys(beat.moment))
                    << video_template.key << " " << beat.moment;
            }
        }
    }
}

TEST(TemplateRecipes, TheExamplesMakeTheExampleVideos) {
    const std::map<std::string_view, Keys> videos{
        {"explain", {"hook_question", "definition", "flow", "takeaway", "call_to_action"}},
        {"tips", {"promise", "points", "recap", "takeaway", "call_to_action"}},
        {"myth", {"promise", "myth_fact", "takeaway", "call_to_action"}},
        {"problem_solution",
         {"hook_question", "before_after", "points", "big_number", "call_to_action"}},
        {"how_to", {"promise", "steps", "mistake", "call_to_action"}},
        {"one_number", {"big_number", "points", "takeaway", "call_to_action"}},
        {"doing_it_wrong", {"promise", "mistake", "points", "takeaway", "call_to_action"}},
        {"case_study", {"big_number", "character", "points", "quote", "call_to_action"}},
        {"story", {"character", "turning_point", "before_after", "takeaway", "call_to_action"}},
        {"compare", {"hook_question", "compare", "takeaway", "call_to_action"}},
        {"history", {"hook_question", "timeline", "takeaway", "call_to_action"}},
        {"data", {"hook_question", "chart", "big_number", "takeaway", "call_to_action"}},
    };
    // The map holds distinct keys and each must be found below, so equal sizes mean that no
    // template goes without an expected video. Adding a template needs an entry here.
    ASSERT_EQ(videos.size(), VIDEO_TEMPLATES.size());
    for (const auto& [key, moments] : videos)
        EXPECT_EQ(moments_of(beats_of(key, {})), moments) << key;
}

// Beats are picked by position, following the moment lists of the example videos: in explain, 1 is
// the definition and 2 the flow. A change in a recipe's order moves these indices.
TEST(TemplateRecipes, ExampleBeatsCarryTheirTexts) {
    const std::vector<Beat> explain = beats_of("explain", {});
    EXPECT_EQ(explain[1].fields,
              (Values{{"term", "Chlorophyll"}, {"meaning", "The pigment that catches sunlight"}}));
    EXPECT_EQ(explain[2].fields.at("stages"),
              "Sunlight hits the leaf\nChlorophyll catches red and blue\nGreen bounces back to "
              "your eyes");

    const std::vector<Beat> tips = beats_of("tips", {});
    EXPECT_EQ(tips[1].fields.at("heading"), "");
    EXPECT_EQ(tips[2].fields.at("title"), "Recap");
    // The recap repeats the text of the points beat, so both have to come from the same value.
    EXPECT_EQ(tips[2].fields.at("items"), tips[1].fields.at("points"));
    EXPECT_EQ(tips[4].fields, (Values{{"headline", "Follow for one money tip a day"},
                                      {"subline", ""},
                                      {"button", "Follow"}}));

    // Only one_number passes the comparison and the source on; the other big numbers clear them.
    const std::vector<Beat> one_number = beats_of("one_number", {{"source", "A survey"}});
    EXPECT_EQ(one_number[0].fields, (Values{{"value", "1 in 3"},
                                            {"label", "adults have no emergency savings"},
                                            {"like", "every third person you pass on the street"},
                                            {"source", "A survey"}}));
    const std::vector<Beat> problem = beats_of("problem_solution", {});
    EXPECT_EQ(problem[3].fields, (Values{{"value", "10x"},
                                         {"label", "more videos in the same time"},
                                         {"like", ""},
                                         {"source", ""}}));
    EXPECT_EQ(problem[2].fields.at("heading"), "How it works");
}

TEST(TemplateRecipes, EmptyValuesDropTheirBeats) {
    struct Case {
        const char* key;
        Values values;
        Keys moments;
    };
    // A value of spaces, tabs and newlines counts as empty. The recap needs more than one tip, so
    // a single line drops it while the points stay. In how_to an empty mistake removes its beat
    // even though instead is filled, and in case_study an empty name does not remove the
    // character. Setting proof in myth adds a big number that the example video lacks.
    const Case cases[] = {
        {"explain",
         {{"stages", " \n\t\n "}},
         {"hook_question", "definition", "takeaway", "call_to_action"}},
        {"tips", {{"tips", "Only one"}}, {"promise", "points", "takeaway", "call_to_action"}},
        {"tips", {{"tips", ""}}, {"promise", "points", "takeaway", "call_to_action"}},
        {"myth",
         {{"takeaway", "Start small."}},
         {"promise", "myth_fact", "takeaway", "call_to_action"}},
        {"myth",
         {{"proof", "$5"}},
         {"promise", "myth_fact", "big_number", "takeaway", "call_to_action"}},
        {"myth",
         {{"fact", "Is $5 enough?"}},
         {"promise", "myth_fact", "takeaway", "call_to_action"}},
        {"problem_solution",
         {{"how", ""}, {"result", ""}},
         {"hook_question", "before_after", "call_to_action"}},
        {"how_to",
         {{"mistake", ""}, {"instead", "Still here"}},
         {"promise", "steps", "call_to_action"}},
        {"case_study", {{"quote", ""}}, {"big_number", "character", "points", "call_to_action"}},
        {"case_study",
         {{"done", "\n"}, {"name", ""}},
         {"big_number", "character", "quote", "call_to_action"}},
        {"data", {{"value", ""}}, {"hook_question", "chart", "takeaway", "call_to_action"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moments_of(beats_of(c.key, c.values)), c.moments) << c.key;
}

TEST(TemplateRecipes, SpecialBeatsKeepTheirTexts) {
    // With no tips the points beat still comes, empty.
    EXPECT_EQ(beats_of("tips", {{"tips", ""}})[1].fields,
              (Values{{"heading", ""}, {"points", ""}}));

    // Exactly one takeaway: the fact again, or the person's own line.
    const std::vector<Beat> fact_again = beats_of("myth", {});
    EXPECT_EQ(fact_again[2].fields.at("takeaway"), "You can start investing with $5");
    // A given takeaway replaces the repeated fact and does not add a second beat, so the index is
    // still 2.
    const std::vector<Beat> own = beats_of("myth", {{"takeaway", "Start small."}});
    EXPECT_EQ(own[2].fields.at("takeaway"), "Start small.");

    // A fact ending in a question mark still opens as a promise.
    EXPECT_EQ(beats_of("myth", {{"fact", "Is $5 enough?"}})[0].fields,
              (Values{{"promise", "Is $5 enough?"}, {"picture", ""}}));

    // The emptied values drop beats that come after before_after, so it is still at index 1 and
    // keeps its titles.
    const std::vector<Beat> problem = beats_of("problem_solution", {{"how", ""}, {"result", ""}});
    EXPECT_EQ(problem[1].fields.at("before_title"), "Before");
    EXPECT_EQ(problem[1].fields.at("after_title"), "After");

    // The beat stays with an empty name, and the problem, which was not given, still takes its
    // example.
    EXPECT_EQ(beats_of("case_study", {{"name", ""}})[1].fields,
              (Values{{"name", ""}, {"problem", "had great bread but empty mornings"}}));
}

TEST(TemplateRecipes, BigNumberOpeningsNeverAsk) {
    for (const char* key : {"one_number", "case_study"}) {
        // Filling each field with a question means the test need not know which one the opening
        // reads. Any use of opening_beat on these values would give hook_question instead.
        Values questions;
        for (const CardField& field : find_template(key)->fields)
            questions[std::string(field.key)] = "Why?";
        EXPECT_EQ(beats_of(key, questions).front().moment, "big_number") << key;
    }
}

TEST(TemplateRecipes, AllFieldsEmptyLeavesTheFixedBeatsEmpty) {
    Values blank;
    for (const CardField& field : find_template("compare")->fields)
        blank[std::string(field.key)] = "";
    // Blank text holds no question mark, so the opening turns from hook_question into promise. The
    // blank takeaway and call to action drop out, while compare comes regardless with four empty
    // texts.
    const std::vector<Beat> beats = beats_of("compare", blank);
    const std::vector<Beat> expected{
        {"promise", {{"promise", ""}, {"picture", ""}}},
        {"compare", {{"left_title", ""}, {"left", ""}, {"right_title", ""}, {"right", ""}}},
    };
    EXPECT_EQ(beats, expected);
}

}  // namespace
}  // namespace tav
