/*
 * Holds the template recipes as constant tables, together with the one function that runs them.
 * run_recipe puts in the opening beat if the recipe names one, walks the recipe's steps in order,
 * drops those whose condition fails on the values, and fills each kept beat from a value, a fixed
 * text or nothing before closing_beats finishes the list. The recipes are only spans over the
 * arrays defined here, so those arrays must keep static storage. Field names are matched as plain
 * text, so a misspelt one still compiles.
 */
#include "direction/template_recipes.h"

#include <utility>

namespace tav {
namespace {

using Source = BeatField::Source;

// The moment's field comes first and the template's field second: from_field("label",
// "result_label") reads result_label and writes label. Both are string views, so swapping them
// compiles and reads the wrong value.
constexpr BeatField from_field(std::string_view key, std::string_view field) {
    return {key, Source::Field, field};
}
constexpr BeatField fixed_text(std::string_view key, std::string_view text) {
    return {key, Source::Fixed, text};
}
// Gives the key an empty text instead of leaving it out of the beat, which is what keeps the
// moment's example from showing.
constexpr BeatField left_empty(std::string_view key) {
    return {key, Source::Empty, {}};
}
constexpr RecipeBeat always_beat(std::string_view moment, std::span<const BeatField> fields) {
    return {moment, fields, BeatWhen::Always, {}};
}

// The test goes through card_field, as the beat's own texts do, so a step is judged on the same
// text that it would show. Only the `on` value counts: the other fields of the step can be empty
// without keeping it out.
bool beat_goes_in(const RecipeBeat& beat, const FieldValues& values) {
    switch (beat.when) {
        case BeatWhen::Always:
            return true;
        case BeatWhen::NotEmpty:
            return !card_field(values, beat.on).empty();
        case BeatWhen::Empty:
            return card_field(values, beat.on).empty();
        case BeatWhen::HasLines:
            return !card_field_lines(values, beat.on).empty();
        case BeatWhen::HasTwoLines:
            return card_field_lines(values, beat.on).size() >= 2;
    }
    // Each BeatWhen value returns above, so this is reached only by a value outside the enum,
    // whose beat then stays out.
    return false;
}

std::string beat_field_text(const BeatField& field, const FieldValues& values) {
    switch (field.source) {
        case Source::Field:
            return card_field(values, field.text);
        case Source::Fixed:
            return std::string(field.text);
        case Source::Empty:
            return {};
    }
    return {};
}

// Moment fields that several recipes fill the same way. A big number other than one_number's
// clears the comparison and the source.
constexpr BeatField result_number_beat[] = {from_field("value", "result"),
                                            from_field("label", "result_label"), left_empty("like"),
                                            left_empty("source")};
// The two titles are fixed because the forms that use this beat, problem_solution and story, have
// no fields for them.
constexpr BeatField before_after_beat[] = {
    from_field("before", "before"), from_field("after", "after"),
    fixed_text("before_title", "Before"), fixed_text("after_title", "After")};
// Shared by how_to, which puts it in only when `mistake` is not empty, and doing_it_wrong, which
// always does. In how_to an `instead` without a `mistake` is therefore dropped with the beat.
constexpr BeatField mistake_beat[] = {from_field("mistake", "mistake"),
                                      from_field("instead", "instead")};
constexpr BeatField character_beat[] = {from_field("name", "name"),
                                        from_field("problem", "problem")};

constexpr BeatField explain_definition[] = {from_field("term", "term"),
                                            from_field("meaning", "meaning")};
constexpr BeatField explain_flow[] = {from_field("stages", "stages")};
// With no stages the video goes from the definition straight to the closing beats.
constexpr RecipeBeat explain_beats[] = {
    always_beat("definition", explain_definition),
    {"flow", explain_flow, BeatWhen::HasLines, "stages"},
};

constexpr BeatField tips_points[] = {left_empty("heading"), from_field("points", "tips")};
// Reads the same `tips` value as the points beat, so the list is shown twice. With a single tip
// the recap would only say it again, hence the HasTwoLines condition: one line gives points alone,
// three lines give points and recap.
constexpr BeatField tips_recap[] = {fixed_text("title", "Recap"), from_field("items", "tips")};
constexpr RecipeBeat tips_beats[] = {
    always_beat("points", tips_points),
    {"recap", tips_recap, BeatWhen::HasTwoLines, "tips"},
};

// The fact opens as a promise whatever it holds, and comes back as the takeaway unless the
// person wrote one, which the closing beats then add.
constexpr BeatField myth_promise[] = {from_field("promise", "fact"), left_empty("picture")};
constexpr BeatField myth_myth_fact[] = {from_field("myth", "myth"), from_field("why", "why"),
                                        from_field("fact", "fact")};
constexpr BeatField myth_proof[] = {from_field("value", "proof"),
                                    from_field("label", "proof_label"), left_empty("like"),
                                    left_empty("source")};
constexpr BeatField myth_fact_again[] = {from_field("takeaway", "fact")};
// The Empty test on `takeaway` and the NotEmpty test in closing_beats are opposites on the same
// value, so exactly one takeaway beat goes in. Changing one test alone would give two of them or
// none. A `proof_label` without a `proof` is dropped along with the big number.
constexpr RecipeBeat myth_beats[] = {
    always_beat("promise", myth_promise),
    always_beat("myth_fact", myth_myth_fact),
    {"big_number", myth_proof, BeatWhen::NotEmpty, "proof"},
    {"takeaway", myth_fact_again, BeatWhen::Empty, "takeaway"},
};

constexpr BeatField problem_solution_points[] = {fixed_text("heading", "How it works"),
                                                 from_field("points", "how")};
constexpr RecipeBeat problem_solution_beats[] = {
    always_beat("before_after", before_after_beat),
    {"points", problem_solution_points, BeatWhen::HasLines, "how"},
    {"big_number", result_number_beat, BeatWhen::NotEmpty, "result"},
};

constexpr BeatField how_to_steps[] = {left_empty("title"), from_field("steps", "steps")};
constexpr RecipeBeat how_to_beats[] = {
    always_beat("steps", how_to_steps),
    {"mistake", mistake_beat, BeatWhen::NotEmpty, "mistake"},
};

constexpr BeatField one_number_number[] = {from_field("value", "value"),
                                           from_field("label", "label"), from_field("like", "like"),
                                           from_field("source", "source")};
constexpr BeatField one_number_points[] = {fixed_text("heading", "Why it matters"),
                                           from_field("points", "why")};
constexpr RecipeBeat one_number_beats[] = {
    always_beat("big_number", one_number_number),
    {"points", one_number_points, BeatWhen::HasLines, "why"},
};

// The template value called `steps` fills the `points` moment here, while how_to sends its own
// `steps` to the `steps` moment.
constexpr BeatField doing_it_wrong_points[] = {fixed_text("heading", "Do this"),
                                               from_field("points", "steps")};
constexpr RecipeBeat doing_it_wrong_beats[] = {
    always_beat("mistake", mistake_beat),
    {"points", doing_it_wrong_points, BeatWhen::HasLines, "steps"},
};

constexpr BeatField case_study_points[] = {fixed_text("heading", "What we did"),
                                           from_field("points", "done")};
constexpr BeatField case_study_quote[] = {from_field("quote", "quote"),
                                          from_field("author", "author")};
// The result comes first in the list and the recipe has no opening, so the video starts on the big
// number even if `result` is empty. The quote's condition decides for the author too: an author
// without a quote isn't shown.
constexpr RecipeBeat case_study_beats[] = {
    always_beat("big_number", result_number_beat),
    always_beat("character", character_beat),
    {"points", case_study_points, BeatWhen::HasLines, "done"},
    {"quote", case_study_quote, BeatWhen::NotEmpty, "quote"},
};

constexpr BeatField story_turning_point[] = {from_field("change", "change")};
// None of these steps has a condition, so all three go in whatever the form holds, and an emptied
// value gives a beat with an empty field.
constexpr RecipeBeat story_beats[] = {
    always_beat("character", character_beat),
    always_beat("turning_point", story_turning_point),
    always_beat("before_after", before_after_beat),
};

constexpr BeatField compare_sides[] = {
    from_field("left_title", "left_title"), from_field("left", "left"),
    from_field("right_title", "right_title"), from_field("right", "right")};
constexpr RecipeBeat compare_beats[] = {always_beat("compare", compare_sides)};

constexpr BeatField history_timeline[] = {from_field("title", "title"),
                                          from_field("events", "events")};
constexpr RecipeBeat history_beats[] = {always_beat("timeline", history_timeline)};

constexpr BeatField data_chart[] = {from_field("title", "chart_title"), from_field("data", "data")};
constexpr BeatField data_number[] = {from_field("value", "value"), from_field("label", "label"),
                                     left_empty("like"), left_empty("source")};
constexpr RecipeBeat data_beats[] = {
    always_beat("chart", data_chart),
    {"big_number", data_number, BeatWhen::NotEmpty, "value"},
};

}  // namespace

// For example, tips with the promise "3 habits that grow your savings", three tips, a takeaway and
// a cta gives promise, points, recap, takeaway and call_to_action. With one tip and no takeaway it
// gives promise, points and call_to_action.
std::vector<Beat> run_recipe(const Recipe& recipe, const FieldValues& values) {
    std::vector<Beat> beats;
    if (!recipe.opening.empty()) beats.push_back(opening_beat(card_field(values, recipe.opening)));
    for (const RecipeBeat& step : recipe.beats) {
        if (!beat_goes_in(step, values)) continue;
        Beat beat{std::string(step.moment), {}};
        // If a step listed the same key twice, the later entry would win.
        for (const BeatField& field : step.fields)
            beat.fields.insert_or_assign(std::string(field.key), beat_field_text(field, values));
        beats.push_back(std::move(beat));
    }
    // Runs for every recipe, after its own steps, so a recipe needs no entry for the call to
    // action.
    closing_beats(values, beats);
    return beats;
}

// The extern declarations in the header give these constants external linkage. Without that
// include a namespace-scope constexpr would be local to this file, and the template table could
// not link to it.
constexpr Recipe explain_recipe{"question", explain_beats};
constexpr Recipe tips_recipe{"promise", tips_beats};
// No opening is named because opening_beat would turn a fact with a "?" in it into a hook
// question. The first step writes the promise directly instead.
constexpr Recipe myth_recipe{{}, myth_beats};
constexpr Recipe problem_solution_recipe{"problem", problem_solution_beats};
constexpr Recipe how_to_recipe{"goal", how_to_beats};
constexpr Recipe one_number_recipe{{}, one_number_beats};
constexpr Recipe doing_it_wrong_recipe{"claim", doing_it_wrong_beats};
constexpr Recipe case_study_recipe{{}, case_study_beats};
constexpr Recipe story_recipe{{}, story_beats};
constexpr Recipe compare_recipe{"question", compare_beats};
constexpr Recipe history_recipe{"question", history_beats};
constexpr Recipe data_recipe{"question", data_beats};

}  // namespace tav
