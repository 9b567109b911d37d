/*
 * Defines the form of each video template and the table that ties a form to its recipe, with a
 * lookup by key. The field keys are the link between the two: recipes read values by these exact
 * spellings, so renaming a key on one side alone compiles and breaks the template. Field order
 * matters as well, because an untitled project takes its title from the first two fields of the
 * form. The last text of each field is both its example and its default, so an optional beat whose
 * example isn't empty appears until the person clears the field.
 */
#include "direction/template_table.h"

namespace tav {
namespace {

constexpr FieldInput one_line{FieldInput::Kind::Line, {}};
// Values of this kind hold one entry per line, separated by "\n" as in the examples. Recipes
// usually test them with HasLines; the case study's quote is tested as one text.
constexpr FieldInput many_lines{FieldInput::Kind::Lines, {}};

// The three fields every form ends with; only their examples differ.
constexpr CardField cta_field(std::string_view example) {
    // Each form gives a cta example that isn't empty, so a form left as it is ends with a call to
    // action. Clearing this field also drops `next` and `button`, since closing_beats reads them
    // only when `cta` has text.
    return {one_line, "cta", "Call to action", "Optional: what to do next", example};
}
// A constant rather than a function because its example is empty in every form: the call to action
// has an empty subline until the person writes one.
constexpr CardField next_field{one_line, "next", "Tease the next video", "Optional", ""};
constexpr CardField button_field(std::string_view example) {
    return {one_line, "button", "Button", "Optional", example};
}

// The array's size is deduced from its entries, which must all be of one type, so each entry
// spells out CardField or comes from a helper that returns it. The array has static storage, which
// the span in VIDEO_TEMPLATES relies on. The example question holds a "?", so the video opens as a
// hook question.
constexpr std::array explain_form{
    CardField{one_line, "question", "Opening question", "The viewer's question",
              "Why are leaves green?"},
    CardField{one_line, "term", "The idea", "", "Chlorophyll"},
    CardField{one_line, "meaning", "What it means", "In plain words",
              "The pigment that catches sunlight"},
    CardField{many_lines, "stages", "How it works", "2 to 4 stages, one per line",
              "Sunlight hits the leaf\nChlorophyll catches red and blue\nGreen bounces back to "
              "your eyes"},
    CardField{one_line, "takeaway", "The one thing to remember", "Optional: one short sentence",
              "Leaves are green because they reflect green light."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The example promise has no "?", so it opens as a promise; a promise phrased as a question would
// become a hook question. The three example tips are enough for the recap, which needs two lines.
constexpr std::array tips_form{
    CardField{one_line, "promise", "Opening line", "Promise a number: 3 habits, 5 mistakes",
              "3 habits that grow your savings"},
    CardField{many_lines, "tips", "Tips", "One per line, a few words each",
              "Pay yourself first\nAutomate a small transfer\nReview spending every Sunday"},
    CardField{one_line, "takeaway", "The one thing to remember", "Optional: one short sentence",
              "Small, automatic, every week."},
    cta_field("Follow for one money tip a day"),
    next_field,
    button_field("Follow"),
};
// The empty examples of `proof` and `takeaway` decide what an untouched form gives: no big number,
// and the fact repeated at the end. An example text in `takeaway` would replace the repeated fact
// whenever the person left the field alone.
constexpr std::array myth_form{
    CardField{one_line, "fact", "The fact", "What's true, said boldly",
              "You can start investing with $5"},
    CardField{one_line, "myth", "The myth", "What people believe",
              "You need a lot of money to start investing"},
    CardField{one_line, "why", "Why it's wrong", "Optional",
              "Most apps let you buy a slice of a share"},
    CardField{one_line, "proof", "Proof number", "Optional: 87%, $5, 1 in 3", ""},
    CardField{one_line, "proof_label", "What the number means", "", ""},
    CardField{one_line, "takeaway", "The fact again, in one line",
              "Optional: leave empty to repeat the fact", ""},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The label asks for a question because the opening depends on it: "Tired of editing videos for
// hours?" becomes a hook question, and the same words without the "?" become a promise. Clearing
// `result` also removes `result_label` from the video, as both belong to one big number.
constexpr std::array problem_solution_form{
    CardField{one_line, "problem", "The problem, as a question", "",
              "Tired of editing videos for hours?"},
    CardField{one_line, "before", "Before", "", "Hours of manual edits"},
    CardField{one_line, "after", "After", "", "One click, done"},
    CardField{many_lines, "how", "How it works", "Optional: 2 to 4 short points",
              "Write your script\nPick a template\nExport for every app"},
    CardField{one_line, "result", "Result number", "Optional", "10x"},
    CardField{one_line, "result_label", "What the number means", "",
              "more videos in the same time"},
    cta_field("Try it free today"),
    next_field,
    button_field("Try it free"),
};
// "How to start saving in 3 steps" reads like a question but has no "?", so it opens as a promise.
// Clearing `mistake` takes `instead` out with it.
constexpr std::array how_to_form{
    CardField{one_line, "goal", "What they'll be able to do", "", "How to start saving in 3 steps"},
    CardField{many_lines, "steps", "Steps", "One per line",
              "Open a savings account\nSet a transfer for payday\nLeave it for 3 months"},
    CardField{one_line, "mistake", "Common mistake", "Optional",
              "Saving whatever is left at the end of the month"},
    CardField{one_line, "instead", "Do this instead", "", "Save first, the day you get paid"},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The first value is usually short: "1 in 3" has 6 characters, under the 12 that a title needs to
// stand alone, so the title goes on into `label`. Keep `label` second for this reason. The big
// number always goes in, with `like` and `source` left empty when the person gives none.
constexpr std::array one_number_form{
    CardField{one_line, "value", "The number", "87%, $2.4M, 1 in 3", "1 in 3"},
    CardField{one_line, "label", "What it means", "", "adults have no emergency savings"},
    CardField{one_line, "like", "That's like...", "Optional: a comparison people can picture",
              "every third person you pass on the street"},
    CardField{one_line, "source", "Source", "Optional", ""},
    CardField{
        many_lines, "why", "Why it matters", "2 or 3 short points",
        "One car repair becomes debt\nStress follows you to work\nSmall shocks become big ones"},
    CardField{one_line, "takeaway", "The one thing to remember", "Optional: one short sentence",
              "Start with one week of expenses."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The claim is both the opening beat and, at 25 characters in the example, the whole title.
// `mistake` and `instead` are always shown here, so their labels don't call them optional, while
// `steps` can be cleared to drop the points.
constexpr std::array doing_it_wrong_form{
    CardField{one_line, "claim", "Opening line", "", "You're saving money wrong"},
    CardField{one_line, "mistake", "The wrong way", "",
              "Saving whatever is left at the end of the month"},
    CardField{one_line, "instead", "The right way, in one line", "",
              "Save first, the day you get paid"},
    CardField{
        many_lines, "steps", "How to do it right", "Optional: 2 to 4 short steps",
        "Pick an amount you won't miss\nSet a transfer for payday\nRaise it a little every year"},
    CardField{one_line, "takeaway", "The rule", "Optional: one short sentence",
              "Pay yourself first."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// "3x" is too short for a title, so `result_label` in second place completes it. `name` and
// `problem` fill the character beat, which goes in whatever they hold. The quote takes several
// lines but is shown as one text, and `author` appears only along with it.
constexpr std::array case_study_form{
    CardField{one_line, "result", "The result", "A number", "3x"},
    CardField{one_line, "result_label", "What the number means", "", "more bookings in six months"},
    CardField{one_line, "name", "Who", "", "The corner shop"},
    CardField{one_line, "problem", "Their problem", "", "had great bread but empty mornings"},
    CardField{many_lines, "done", "What was done", "2 to 4 short steps",
              "Posted one short video a day\nShowed the bread coming out of the oven\nAdded a "
              "preorder link"},
    CardField{many_lines, "quote", "What they said", "Optional",
              "We sell out by **ten o'clock** now."},
    CardField{one_line, "author", "Who said it", "", "The owner"},
    cta_field("Want results like these? Send us a message"),
    next_field,
    button_field("Message us"),
};
// A name such as "Sam" can't stand as a title, so `problem` follows it and is worded to continue
// the sentence, starting with a verb. Both the title and the character beat depend on that order.
constexpr std::array story_form{
    CardField{one_line, "name", "Their name", "", "Sam"},
    CardField{one_line, "problem", "Their problem", "", "earns well but never has money left"},
    CardField{one_line, "change", "What changed", "", "Then she started saving on payday"},
    CardField{one_line, "before", "Before", "", "Broke by the 20th"},
    CardField{one_line, "after", "After", "", "Three months saved in a year"},
    CardField{one_line, "takeaway", "The lesson", "Optional: one short sentence",
              "Pay yourself first."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// "Rent or buy?" has exactly 12 characters, just enough to be the title alone. A shorter question
// such as "Buy or not?", with 11, would be followed by the first option's title.
constexpr std::array compare_form{
    CardField{one_line, "question", "Opening question", "", "Rent or buy?"},
    CardField{one_line, "left_title", "First option", "", "Renting"},
    CardField{many_lines, "left", "Its points", "One per line",
              "Flexible\nNo repairs\nSmall deposit"},
    CardField{one_line, "right_title", "Second option", "", "Buying"},
    CardField{many_lines, "right", "Its points", "One per line",
              "Builds equity\nStable payments\nYours to change"},
    CardField{one_line, "takeaway", "The verdict", "Optional: one short sentence",
              "Rent while you're moving, buy when you're staying."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The `title` field names the timeline and not the project: an untitled project takes the
// question, which comes first and is long enough here. The timeline always goes in, with an empty
// title if the person clears it. The takeaway's 118 years is 2021 minus 1903, so it has to change
// along with the example events.
constexpr std::array history_form{
    CardField{one_line, "question", "Opening question", "", "How did we get to Mars so fast?"},
    CardField{one_line, "title", "Timeline title", "Optional", "From a beach to Mars"},
    CardField{many_lines, "events", "Events", "One per line: date: what happened",
              "1903: First flight\n1969: Moon landing\n2021: Mars flight"},
    CardField{one_line, "takeaway", "The one thing to remember", "Optional: one short sentence",
              "118 years from a beach to another planet."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
// The example shares add up to 100%, and "45%" repeats the first row by hand. Nothing links
// `value` to `data`, so a change to the chart leaves the big number as it was. Clearing `value`
// drops `label` too.
constexpr std::array data_form{
    CardField{one_line, "question", "Opening question", "", "Where does a leaf's energy go?"},
    CardField{one_line, "chart_title", "Chart title", "", "Energy from sunlight"},
    CardField{many_lines, "data", "Numbers", "One per line: label, value",
              "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%"},
    CardField{one_line, "value", "The number that matters", "Optional", "45%"},
    CardField{one_line, "label", "What it means", "", "goes straight into growing"},
    CardField{one_line, "takeaway", "The one thing to remember", "Optional: one short sentence",
              "Most of a leaf's work is growth."},
    cta_field("Follow for more"),
    next_field,
    button_field("Follow"),
};
}  // namespace

// The count is part of the type, here and in the header, so a new template means raising both. Too
// many entries don't compile, but too few leave a last entry with an empty key and a null recipe,
// which build_from_template would dereference if asked for the empty key. Recipes are held by
// address, so the table doesn't need the other file's constants to be initialised before it.
const std::array<VideoTemplate, 12> VIDEO_TEMPLATES{{
    {"explain", "Explain an idea",
     "A question, what the word means, how it works step by step, and the one thing to remember.",
     explain_form, &explain_recipe},
    {"tips", "Quick tips",
     "A promise, a few tips each with its own picture, and a recap. The classic list video.",
     tips_form, &tips_recipe},
    {"myth", "Myth and fact",
     "Open on the truth, name the myth and cross it out, say why it's wrong, then the fact again.",
     myth_form, &myth_recipe},
    {"problem_solution", "Problem and solution",
     "The pain, the change, how it works and the result. For products, services and ideas.",
     problem_solution_form, &problem_solution_recipe},
    {"how_to", "Step by step", "A goal, numbered steps, the mistake to avoid and what to do next.",
     how_to_form, &how_to_recipe},
    {"one_number", "One big number",
     "Open on a surprising number, say why it matters and what to do about it.", one_number_form,
     &one_number_recipe},
    {"doing_it_wrong", "You're doing it wrong",
     "Call out a common habit, cross it out, show the right way in steps and give the rule.",
     doing_it_wrong_form, &doing_it_wrong_recipe},
    {"case_study", "Case study",
     "Open on the result, then who it was, the problem, what was done and what they said.",
     case_study_form, &case_study_recipe},
    {"story", "A short story",
     "Meet someone with a problem, the moment it changes, before and after, and the lesson.",
     story_form, &story_recipe},
    {"compare", "This or that", "Two options side by side, then a clear verdict.", compare_form,
     &compare_recipe},
    {"history", "How it happened", "A question, the key dates in order, and what it means today.",
     history_form, &history_recipe},
    {"data", "What the numbers say",
     "A question, a chart, the one number that matters and the takeaway.", data_form, &data_recipe},
}};

// Compares keys one by one and gives the first match, so keys must stay unique: a second entry
// with the same key could never be found. The pointer leads into the static table and is never
// owned by the caller. An unknown key gives null, which callers have to test before use.
const VideoTemplate* find_template(std::string_view key) {
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES)
        if (video_template.key == key) return &video_template;
    return nullptr;
}

}  // namespace tav
