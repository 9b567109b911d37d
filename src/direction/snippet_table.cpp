/*
 * Defines the fixed table of ready-made moments and looks one up by its key. Each entry joins its
 * texts and role to a list of input fields and to the function that builds its layout tree. The
 * entries only refer to the field arrays, which live as long as the program, so those references
 * stay valid. All builders have the same signature and all field lists the same span type, so the
 * compiler can't notice an entry that pairs one moment's fields with another's builder.
 */
#include "direction/snippet_table.h"

#include "direction/moment_builders.h"

namespace tav {
namespace {

using Input = FieldInput::Kind;

// This and the next constant are the two input kinds used by the field lists: one line of text, or
// several.
constexpr FieldInput line{Input::Line, {}};
constexpr FieldInput lines{Input::Lines, {}};

// The array's length is deduced from its entries, so a field can be added without updating a
// count. The lengths differ between moments, and the span in Snippet hides that difference.
constexpr std::array hook_question_fields{
    CardField{line, "question", "Question", "The viewer's question, in their words",
              "Why do leaves change colour in autumn?"},
};
constexpr std::array promise_fields{
    CardField{line, "promise", "Promise", "What the viewer gets",
              "3 habits that grow your savings"},
    CardField{line, "picture", "Picture",
              "Optional: a drawing name, picked from the words if empty", ""},
};
// The key and the shown label are separate strings, as with "like" and "That's like...", so a
// label can be reworded while its key stays the same.
constexpr std::array big_number_fields{
    CardField{line, "value", "Number", "87%, $2.4M, 1,200+", "1 in 3"},
    CardField{line, "label", "What it means", "", "adults have no emergency savings"},
    CardField{line, "like", "That's like...", "Optional: a comparison people can picture",
              "every third person you pass on the street"},
    CardField{line, "source", "Source", "Optional", ""},
};
constexpr std::array definition_fields{
    CardField{line, "term", "Word", "", "Photosynthesis"},
    CardField{line, "meaning", "What it means", "In plain words",
              "How plants turn light into food"},
};
// Entries of a Lines default are separated by a newline character, so this example holds three
// points.
constexpr std::array points_fields{
    CardField{line, "heading", "Heading", "Optional", "Three habits"},
    CardField{lines, "points", "Points", "One per line, a few words each",
              "Pay yourself first\nAutomate a small transfer\nReview spending every Sunday"},
};
constexpr std::array flow_fields{
    CardField{lines, "stages", "Stages", "One per line, a few words each",
              "Sunlight and water\nThe leaf\nSugar for the plant"},
};
// The heading defaults are usable headings as they stand, while the first two defaults are sample
// content.
constexpr std::array before_after_fields{
    CardField{line, "before", "Before", "", "Hours of manual edits"},
    CardField{line, "after", "After", "", "One click, done"},
    CardField{line, "before_title", "Left heading", "", "Before"},
    CardField{line, "after_title", "Right heading", "", "After"},
};
// The reason sits between the myth and the fact, so the list follows the order of the argument
// even though that field is optional.
constexpr std::array myth_fact_fields{
    CardField{line, "myth", "Myth", "What people believe",
              "You need a lot of money to start investing"},
    CardField{line, "why", "Why it's wrong", "Optional: the mistake behind it",
              "Most apps let you buy a slice of a share"},
    CardField{line, "fact", "Fact", "What's true", "You can start with the price of a coffee"},
};
constexpr std::array mistake_fields{
    CardField{line, "mistake", "The mistake", "",
              "Saving whatever is left at the end of the month"},
    CardField{line, "instead", "Do this instead", "", "Save first, the day you get paid"},
};
constexpr std::array character_fields{
    CardField{line, "name", "Name", "", "Sam"},
    CardField{line, "problem", "Their problem", "", "earns well but never has money left"},
};
constexpr std::array turning_point_fields{
    CardField{line, "change", "What changed", "", "Then she started saving on payday"},
};
constexpr std::array steps_fields{
    CardField{line, "title", "Title", "", "How to start"},
    CardField{lines, "steps", "Steps", "One per line",
              "Open a savings account\nSet a transfer for payday\nForget about it"},
};
// Each side pairs a one-line heading with a list of points, the left side complete before the
// right.
constexpr std::array compare_fields{
    CardField{line, "left_title", "Left heading", "", "Renting"},
    CardField{lines, "left", "Left points", "One per line", "Flexible\nNo repairs to pay"},
    CardField{line, "right_title", "Right heading", "", "Buying"},
    CardField{lines, "right", "Right points", "One per line", "Builds equity\nStable monthly cost"},
};
// Each row of the example is a label, a comma and a value. The four shares add up to 45 + 30 + 15
// + 10 = 100.
constexpr std::array chart_fields{
    CardField{line, "title", "Title", "", "Where a leaf's energy goes"},
    CardField{lines, "data", "Numbers", "One per line: label, value",
              "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%"},
};
// The first colon in each example row divides the date from the event, matching the form the hint
// asks for.
constexpr std::array timeline_fields{
    CardField{line, "title", "Title", "", "A short history of flight"},
    CardField{lines, "events", "Events", "One per line: date: what happened",
              "1903: First powered flight\n1969: Moon landing\n2021: First flight on Mars"},
};
// The quote is a Lines input although the example is a single sentence, and the paired stars in it
// show how a highlight is marked.
constexpr std::array quote_fields{
    CardField{lines, "quote", "Quote", "Wrap words in **stars** to highlight them",
              "Do not save what is left after spending; **spend what is left after saving**."},
    CardField{line, "author", "Who said it", "", "A famous investor"},
};
constexpr std::array recap_fields{
    CardField{line, "title", "Title", "", "Remember"},
    CardField{lines, "items", "Items", "One per line", "Save first\nAutomate it\nCheck in weekly"},
};
// A moment with a single field still uses an array, because the table needs something a span can
// refer to.
constexpr std::array takeaway_fields{
    CardField{line, "takeaway", "Takeaway", "One short sentence", "Pay yourself first."},
};
constexpr std::array call_to_action_fields{
    CardField{line, "headline", "Headline", "", "Follow for one money tip a day"},
    CardField{line, "subline", "Line under it", "Optional", "Next: the 50/30/20 rule"},
    CardField{line, "button", "Button", "Optional", "Follow"},
};

}  // namespace

// The count is written here and in the header's declaration, and both must change together. An
// entry too many fails to compile, but one too few would leave a last entry with an empty key and
// a null build pointer. The header's extern declaration also matters: without it a const array at
// namespace scope would be visible in this source file only.
const std::array<Snippet, 19> SNIPPETS{{
    {"hook_question", "Hook question",
     "A question the video answers, written fast with a question mark beside it. Opens a video.",
     "hook", hook_question_fields, build_hook_question},
    {"promise", "Promise",
     "Says what the viewer will get, with a matching picture. A hook when the topic isn't a "
     "question.",
     "hook", promise_fields, build_promise},
    {"big_number", "Big number",
     "One surprising number that counts up, and what it means. Proof, or a hook on its own.",
     "proof", big_number_fields, build_big_number},
    {"definition", "Definition",
     "A word in big letters with what it means underneath. Explains one idea.", "explain",
     definition_fields, build_definition},
    {"points", "Three points",
     "A heading and up to five short points, each with its own picture. Tips, reasons, features.",
     "explain", points_fields, build_points},
    {"flow", "Cause and effect",
     "Two to four stages joined by arrows, each with a picture. Shows how one thing leads to the "
     "next.",
     "explain", flow_fields, build_flow},
    {"before_after", "Before and after",
     "The problem on one side, the result on the other, with an arrow between. Shows a change.",
     "explain", before_after_fields, build_before_after},
    {"myth_fact", "Myth and fact",
     "A common belief crossed out, then what's true. Corrects a mistake.", "explain",
     myth_fact_fields, build_myth_fact},
    {"mistake", "Common mistake", "A warning sign, the mistake, and what to do instead.", "explain",
     mistake_fields, build_mistake},
    {"character", "Meet someone",
     "A person and their problem. Starts a story the viewer can see themselves in.", "hook",
     character_fields, build_character},
    {"turning_point", "Turning point", "The moment things change: a light bulb and one line.",
     "explain", turning_point_fields, build_turning_point},
    {"steps", "Steps", "A numbered how-to that builds step by step.", "explain", steps_fields,
     build_steps},
    {"compare", "Compare", "Two options side by side with their points.", "explain", compare_fields,
     build_compare},
    {"chart", "Chart", "Numbers drawn as bars, a line or a donut, picked from the data.", "proof",
     chart_fields, build_chart},
    {"timeline", "Timeline", "Dates and what happened, in order.", "explain", timeline_fields,
     build_timeline},
    {"quote", "Quote", "Someone's words, with the important part highlighted.", "proof",
     quote_fields, build_quote},
    {"recap", "Recap", "A checklist of what the video covered, ticked off one by one.", "close",
     recap_fields, build_recap},
    {"takeaway", "Takeaway", "The one line to remember, circled.", "close", takeaway_fields,
     build_takeaway},
    {"call_to_action", "Call to action", "An end card: what to do next, with a button.", "close",
     call_to_action_fields, build_call_to_action},
}};

// Scans the table from the front, so if two entries shared a key the later one could never be
// found. With 19 entries a plain scan is enough. "promise" gives the second entry, while "Promise"
// gives null.
const Snippet* find_snippet(std::string_view key) {
    // The loop variable has to be a reference: the returned address is then that of the table's
    // own entry, valid for the whole program, and not that of a copy that ends with the loop.
    for (const Snippet& snippet : SNIPPETS)
        if (snippet.key == key) return &snippet;
    // An unknown key is an ordinary result and not an error, so callers must test for null before
    // using the pointer.
    return nullptr;
}

}  // namespace tav
