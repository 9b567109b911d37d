/*
 * Turns the words of a moment's fields into a tree of texts, drawings and cards, with the spoken
 * lines set on the items as they are made. The small helpers at the top fix the look of each kind
 * of item, the middle ones phrase the speech, and the build functions combine the two. Children
 * are listed in the order they should come on, since depth-first order is play order. Blank fields
 * are the main edge case: a part without words is dropped, and a moment left with nothing returns
 * a row or column holding no item. Positions are left to the later layout step.
 */
#include "direction/moment_builders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "direction/moment_items.h"
#include "direction/moment_words.h"
#include "direction/word_drawings.h"
#include "model/glide.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Caps the rows drawn, not the lines said: the last drawn row also speaks the lines beyond the
// cap. The same holds for the stages below.
constexpr std::size_t drawn_points = 5;
constexpr std::size_t drawn_stages = 4;
constexpr Rgb arrow_fill{90, 160, 230};
constexpr Rgb bulb_fill{255, 205, 64};

// The node must hold an Item; std::get throws std::bad_variant_access for a Row or Column. Callers
// that may hold an empty row check first.
Element& element_of(LayoutNode& node) {
    return std::get<LayoutNode::Item>(node.node).element;
}

// The item says `line` as it comes on; a blank line, or no item (a part left out), stays silent.
LayoutNode voiced(LayoutNode node, std::string line) {
    // The second test lets callers pass on the empty row that card returns for blank fields,
    // without checking it themselves.
    if (trim(line).empty() || !std::holds_alternative<LayoutNode::Item>(node.node)) return node;
    Narration narration;
    narration.text = std::move(line);
    element_of(node).narration = std::move(narration);
    return node;
}

// The largest of three text sizes: 84 here, 56 for body and 42 for label. Each size has its own
// entrance, so a moment's main line, its details and its captions also come on differently.
LayoutNode headline(SnippetContext& context, std::string_view text, Emphasis emphasis) {
    LayoutNode node = new_text_item(context, text, 84.0f, Reveal::Typewriter);
    element_of(node).emphasis = emphasis;
    return node;
}

LayoutNode body(SnippetContext& context, std::string_view text,
                Emphasis emphasis = Emphasis::None) {
    LayoutNode node = new_text_item(context, text, 56.0f, Reveal::WordByWord);
    element_of(node).emphasis = emphasis;
    return node;
}

LayoutNode label(SnippetContext& context, std::string_view text) {
    return new_text_item(context, text, 42.0f, Reveal::Cascade);
}

// Shared by the small and large icons, so both pop in with the same 0.7 s of drawing and 0.2 s of
// pause and differ in scale alone.
LayoutNode icon(SnippetContext& context, std::string_view name, float scale) {
    LayoutNode node = new_drawing_item(context.project, name, scale);
    Element& item = element_of(node);
    item.reveal = Reveal::Pop;
    item.draw_secs = 0.7f;
    item.pause_secs = 0.2f;
    return node;
}

LayoutNode small_icon(SnippetContext& context, std::string_view name) {
    return icon(context, name, 0.8f);
}

LayoutNode large_icon(SnippetContext& context, std::string_view name) {
    return icon(context, name, 1.2f);
}

// Enters from the left because it stands between two parts of a row that reads left to right.
LayoutNode arrow(SnippetContext& context) {
    LayoutNode node = new_drawing_item(context.project, "Arrow", 0.8f);
    Element& item = element_of(node);
    item.reveal = Reveal::FromLeft;
    item.draw_secs = 0.6f;
    item.pause_secs = 0.1f;
    item.fill = arrow_fill;
    return node;
}

LayoutNode row(std::vector<LayoutNode> children) {
    return {LayoutNode::Row{std::move(children)}};
}

LayoutNode column(std::vector<LayoutNode> children, bool left) {
    return {LayoutNode::Column{std::move(children), left}};
}

// Built one child at a time, since a braced list would make the items in an unspecified order.
// A maker may give an empty optional for a part whose words are missing: it is left out.
template <typename... Makers>
std::vector<LayoutNode> in_order(Makers&&... makers) {
    // Filled by a comma fold, which runs the makers strictly left to right; that order becomes the
    // play order.
    std::vector<LayoutNode> nodes;
    const auto add = [&nodes](auto&& made) {
        // The type decides at compile time: a plain node is added as it is, even an empty row,
        // while anything else is treated as an optional and skipped when empty. A maker that may
        // leave its part out must therefore return std::optional, not row({}).
        if constexpr (std::is_same_v<std::decay_t<decltype(made)>, LayoutNode>) {
            nodes.push_back(std::move(made));
        } else if (made) {
            nodes.push_back(std::move(*made));
        }
    };
    (add(makers()), ...);
    return nodes;
}

// The text and a full stop, or nothing for an empty text.
std::string sentence(std::string_view text) {
    // Empty must stay empty: a lone "." would not be blank to voiced and would be given to the
    // item as speech.
    return text.empty() ? std::string() : std::string(text) + ".";
}

// The sentences that have words, joined by single spaces.
std::string spoken(std::initializer_list<std::string> sentences) {
    // The space goes in only once something has been written, so {"", "Save more."} gives "Save
    // more." with no leading space.
    std::string out;
    for (const std::string& sentence : sentences) {
        if (sentence.empty()) continue;
        if (!out.empty()) out += ' ';
        out += sentence;
    }
    return out;
}

// Takes off a whole run, so "Wait..." becomes "Wait", but leaves "?" and "!" alone. It lets a
// caller add its own ending without doubling the stop.
std::string without_full_stops(std::string_view text) {
    while (text.ends_with('.'))
        text.remove_suffix(1);
    return std::string(text);
}

// "First: phrase." and so on for lines `from` to `to`, joined by spaces; a line without words
// says nothing but keeps its place in the count.
std::string ordinal_sentences(const std::vector<std::string>& lines, std::size_t from,
                              std::size_t to) {
    constexpr std::array<std::string_view, 5> ordinals{"First", "Second", "Third", "Fourth",
                                                       "Fifth"};
    std::string out;
    // Bounded by the list as well as by `to`, so a range that reaches too far is cut short. The
    // ordinal comes from the index in the whole list: starting at 2, the first word said is
    // "Third".
    for (std::size_t i = from; i < to && i < lines.size(); ++i) {
        const std::string phrase = inline_phrase(lines[i]);
        if (phrase.empty()) continue;
        if (!out.empty()) out += ' ';
        // The sixth line and those after it have no ordinal here and are introduced with "Next".
        out += i < ordinals.size() ? ordinals[i] : "Next";
        out += ": " + phrase + ".";
    }
    return out;
}

// The lines a drawn row of `drawn` says: its own, and for the last row every line not drawn.
std::size_t said_until(std::size_t k, std::size_t drawn, std::size_t lines) {
    return k + 1 == drawn ? lines : k + 1;
}

// Keeps empty parts, unlike spoken, so a caller that wants them gone must drop them beforehand.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// A card of the moment's fields; no item when every one of them is empty, so a card whose words
// were left out does not show up blank.
LayoutNode card(SnippetContext& context, std::string_view kind, const FieldValues& values,
                std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    // Each pair names the card's own key first and the moment's field second, as the two can
    // differ: the stat card's "note" is filled from "source".
    std::vector<std::pair<std::string, std::string>> card_fields;
    bool blank = true;
    for (const auto& [card_key, moment_key] : fields) {
        card_fields.emplace_back(card_key, card_field(values, moment_key));
        // Stays true only while each field read so far is empty; one filled field is enough to
        // show the card, with the others passed on empty.
        blank = blank && card_fields.back().second.empty();
    }
    // An empty row rather than an error: it holds no item, and voiced hands it back untouched.
    if (blank) return row({});
    return new_card_item(context, kind, card_fields);
}

// A name inside a sentence ("Meet the corner shop."): lower-cased like a phrase only when it opens
// with an article or a possessive, since a name's own capital stays ("Meet Sam.").
std::string name_in_sentence(std::string_view name) {
    constexpr std::array<std::string_view, 11> openers{"the",   "a",   "an",  "our",  "my",  "your",
                                                       "their", "his", "her", "this", "that"};
    // Without a space find returns npos and substr takes the whole name, so a one-word name is
    // compared in full.
    const std::string first = to_lower(name.substr(0, name.find(' ')));
    const bool opener = std::ranges::find(openers, first) != openers.end();
    return opener ? inline_phrase(name) : without_full_stops(name);
}

// "Sam is tired." : the name, then the problem as the rest of the sentence; the problem alone when
// it already names them ("Sam's savings").
std::string character_line(std::string_view name, std::string_view problem) {
    // Expects a problem with words in it, which build_character checks; with a name and no problem
    // the result would be the name, a space and a stop. "Sam" with "Sam's savings are gone" gives
    // "Sam's savings are gone."
    if (name.empty() || problem.starts_with(name)) return sentence(without_full_stops(problem));
    return sentence(std::string(name) + " " + inline_phrase(problem));
}

// The number and what it counts, as said in one breath: "1 in 3 adults ...", with "of" after a
// share ("87% of adults") unless the label goes on with it or compares ("30% more", "20% faster").
std::string number_phrase(std::string_view value, std::string_view label) {
    // Returns a phrase without adding a full stop of its own; build_big_number puts it through
    // sentence for that.
    if (value.empty()) return without_full_stops(label);
    const std::string counted = inline_phrase(label);
    if (value.ends_with('%') && !counted.empty()) {
        // The label's first word decides. "87%" with "adults" gives "87% of adults"; "30%" with
        // "more savings" stays "30% more savings".
        const std::string_view word = std::string_view(counted).substr(0, counted.find(' '));
        // The "er" ending stands in for a list of comparatives such as "faster" or "cheaper". It
        // is a plain suffix test, so any other first word ending that way goes without "of" too.
        const bool goes_on = word == "of" || word == "more" || word == "less" || word == "fewer" ||
                             word == "off" || word.ends_with("er");
        if (!goes_on) return std::string(value) + " of " + counted;
    }
    // spoken skips an empty label, so a value alone comes back with no trailing space.
    return spoken({std::string(value), counted});
}

// "Title: phrase." for one side of a change; the phrase alone without a title, nothing without
// a phrase.
std::string side_sentence(const FieldValues& values, std::string_view title_key,
                          std::string_view text_key) {
    const std::string title = card_field(values, title_key);
    const std::string text = card_field(values, text_key);
    // Tested instead of the raw text, so a text that leaves no phrase does not produce a title
    // followed by nothing.
    const std::string phrase = inline_phrase(text);
    if (phrase.empty()) return {};
    if (title.empty()) return sentence(without_full_stops(text));
    return title + ": " + phrase + ".";
}

// `before`, the text as an inline phrase and `after`; nothing when the phrase is empty.
std::string phrase_sentence(std::string_view before, const std::string& text,
                            std::string_view after) {
    // Guards against half sentences: without the test an empty myth would still say "You've
    // probably heard that . It's a myth."
    const std::string phrase = inline_phrase(text);
    return phrase.empty() ? std::string() : std::string(before) + phrase + std::string(after);
}

// Whether an earlier item shares at least two words, and at least half of the text's words of
// four or more characters, with the new text.
bool echoes_earlier(const Project& project, std::size_t earlier, const Element& text) {
    // Counts the text's own long words as the yardstick. The element must be a Text, as std::get
    // throws for another kind.
    std::size_t long_words = 0;
    for (std::string_view word : alphanumeric_runs(std::get<Text>(text.kind).text))
        if (char_count(word) >= 4) ++long_words;
    for (std::size_t i = 0; i < earlier; ++i) {
        // Doubling avoids rounding a half: with 5 long words, 2 shared fail (4 < 5) and 3 pass (6
        // >= 5). The floor of 2 keeps a very short text from matching on one word. Only items
        // below `earlier` are compared.
        const std::size_t shared = shared_word_count(project.elements[i], text);
        if (shared >= 2 && 2 * shared >= long_words) return true;
    }
    return false;
}

// "Term is meaning." or the one of them that has words.
std::string definition_line(const std::string& term, const std::string& meaning) {
    // Covers the three cases in turn: no term leaves the meaning as its own sentence, no meaning
    // leaves the term, and with both "Inflation" and "rising prices" give "Inflation is rising
    // prices."
    if (term.empty()) return sentence(without_full_stops(meaning));
    if (inline_phrase(meaning).empty()) return sentence(term);
    return term + " is " + inline_phrase(meaning) + ".";
}

// Stages `from` to `to` as the list "a, then b, then c." says them, each after the first inside
// the sentence.
std::string stage_line(const std::vector<std::string>& stages, std::size_t from, std::size_t to) {
    std::string out;
    // j indexes the whole list, so the pieces spoken by separate labels add up to one sentence.
    // With 6 stages and 4 drawn, the first label says "A," and the second "then b,", while the
    // fourth says "then d, then e, then f."
    for (std::size_t j = from; j < to; ++j) {
        if (!out.empty()) out += ' ';
        if (j > 0) out += "then ";
        out += j == 0 ? without_full_stops(stages[j]) : inline_phrase(stages[j]);
        // The stop belongs to the last stage of the whole list, not of this range; earlier ranges
        // end in a comma so that the voice carries on to the next label.
        out += j + 1 == stages.size() ? "." : ",";
    }
    return out;
}

}  // namespace

LayoutNode build_hook_question(SnippetContext& context, const FieldValues& values) {
    const std::string question = card_field(values, "question");
    // Needed because the question mark below is made unconditionally and would otherwise stand
    // alone.
    if (question.empty()) return row({});
    return row(
        in_order([&] { return voiced(headline(context, question, Emphasis::Underline), question); },
                 [&] {
                     LayoutNode mark = large_icon(context, "Question mark");
                     element_of(mark).emphasis = Emphasis::Pulse;
                     return mark;
                 }));
}

LayoutNode build_promise(SnippetContext& context, const FieldValues& values) {
    const std::string promise = card_field(values, "promise");
    // Leaves before a picture is picked, since the promise is also the text handed to
    // pick_drawing.
    if (promise.empty()) return row({});
    return row(
        in_order([&] { return voiced(headline(context, promise, Emphasis::Underline), promise); },
                 [&] { return large_icon(context, pick_drawing(values, "picture", promise)); }));
}

LayoutNode build_big_number(SnippetContext& context, const FieldValues& values) {
    const std::string number =
        number_phrase(card_field(values, "value"), card_field(values, "label"));
    std::vector<LayoutNode> children = in_order(
        [&]() -> std::optional<LayoutNode> {
            LayoutNode stat = card(context, "stat", values,
                                   {{"value", "value"}, {"label", "label"}, {"note", "source"}});
            // card returns an empty row when value, label and source are all blank, and element_of
            // would throw on it. With a source alone the card shows but stays silent, because the
            // phrase is then empty.
            if (!std::holds_alternative<LayoutNode::Item>(stat.node)) return {};
            element_of(stat).draw_secs = 2.4f;
            return voiced(std::move(stat), sentence(number));
        },
        [&]() -> std::optional<LayoutNode> {
            // The phrase, not the raw field, is tested and reused, so the text on the board and
            // the spoken line are the same string.
            const std::string like = inline_phrase(card_field(values, "like"));
            if (like.empty()) return {};
            const std::string compared = "That's like " + like + ".";
            return voiced(body(context, compared, Emphasis::Underline), compared);
        });
    // A single part is returned bare rather than wrapped in a column of one. With no part at all
    // the column below is empty and yields no item.
    if (children.size() == 1) return std::move(children.front());
    return column(std::move(children), false);
}

LayoutNode build_definition(SnippetContext& context, const FieldValues& values) {
    const std::string term = card_field(values, "term");
    const std::string meaning = card_field(values, "meaning");
    // Both must be blank to give up, as the drawing at the end is made in every other case.
    if (term.empty() && meaning.empty()) return row({});
    // The one sentence goes with the first of the two texts.
    const std::string line = definition_line(term, meaning);
    return row(in_order(
        [&] {
            return column(in_order(
                              [&]() -> std::optional<LayoutNode> {
                                  if (term.empty()) return {};
                                  // With a term on the board this item carries the whole sentence,
                                  // meaning included; the meaning's text then gets an empty line
                                  // and stays silent, so nothing is said twice.
                                  return voiced(headline(context, term, Emphasis::Highlight), line);
                              },
                              [&]() -> std::optional<LayoutNode> {
                                  if (meaning.empty()) return {};
                                  return voiced(body(context, meaning), term.empty() ? line : "");
                              }),
                          true);
        },
        [&] {
            // Term and meaning are joined for the lookup, so either of them can supply the word
            // that picks the drawing.
            return new_drawing_item(context.project, drawing_for_words(term + " " + meaning), 1.4f);
        }));
}

LayoutNode build_points(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> children;
    const std::string heading = card_field(values, "heading");
    // The heading is optional and, when present, is pushed first so that it plays before the
    // points.
    if (!heading.empty())
        children.push_back(
            voiced(headline(context, heading, Emphasis::Underline), sentence(heading)));
    const std::vector<std::string> lines = card_field_lines(values, "points");
    // With no points this is 0 and the loop is skipped, leaving the heading alone or an empty
    // column.
    const std::size_t drawn = std::min(lines.size(), drawn_points);
    for (std::size_t k = 0; k < drawn; ++k) {
        // With 7 points the fifth row is drawn with its own text but says "Fifth: ...", then
        // "Next: ..." twice, so no point goes unheard.
        const std::string said = ordinal_sentences(lines, k, said_until(k, drawn, lines.size()));
        // The icon is listed before its text, so it comes on first and the voice starts with the
        // words.
        children.push_back(row(in_order(
            [&] { return small_icon(context, drawing_for_words(lines[k])); },
            [&] { return voiced(body(context, std::to_string(k + 1) + ". " + lines[k]), said); })));
    }
    return column(std::move(children), true);
}

LayoutNode build_flow(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> children;
    const std::vector<std::string> lines = card_field_lines(values, "stages");
    const std::size_t drawn = std::min(lines.size(), drawn_stages);
    for (std::size_t k = 0; k < drawn; ++k) {
        // Arrows go before each stage but the first: 4 stages get 3 arrows, and a single stage
        // gets none.
        if (k > 0) children.push_back(arrow(context));
        // The voice sits on the label under the drawing, so a picture appears first and is then
        // named.
        const std::string said = stage_line(lines, k, said_until(k, drawn, lines.size()));
        children.push_back(column(in_order(
                                      [&] {
                                          return new_drawing_item(
                                              context.project, drawing_for_words(lines[k]), 1.2f);
                                      },
                                      [&] { return voiced(label(context, lines[k]), said); }),
                                  false));
    }
    return row(std::move(children));
}

// A side shows when it has its line, a heading alone being no side; the arrow only between two.
LayoutNode build_before_after(SnippetContext& context, const FieldValues& values) {
    // Looks at the lines, not the titles. Both flags are reused by the arrow, so the three parts
    // cannot disagree about which sides exist.
    const bool has_before = !card_field(values, "before").empty();
    const bool has_after = !card_field(values, "after").empty();
    // A side's sentence goes with its line of words, the last item of its column.
    const auto side = [&](std::string_view title_key, std::string_view text_key,
                          std::string_view drawing) {
        LayoutNode column = picture_column(context, card_field(values, title_key),
                                           card_field(values, text_key), drawing);
        // Relies on picture_column returning a Column with at least one child, its text last;
        // std::get throws for another kind of node, and back() on an empty list is undefined.
        LayoutNode& line = std::get<LayoutNode::Column>(column.node).children.back();
        // Moves the node out and assigns the voiced copy back into the same slot, so the column
        // keeps its shape.
        line = voiced(std::move(line), side_sentence(values, title_key, text_key));
        return column;
    };
    return row(in_order(
        [&]() -> std::optional<LayoutNode> {
            if (!has_before) return {};
            return side("before_title", "before", "Sad face");
        },
        [&]() -> std::optional<LayoutNode> {
            // Checks both sides, so a lone "before" or "after" gets no arrow pointing at or from
            // nothing.
            if (!has_before || !has_after) return {};
            return arrow(context);
        },
        [&]() -> std::optional<LayoutNode> {
            if (!has_after) return {};
            LayoutNode after = side("after_title", "after", "Happy face");
            // Set after side has put the voice on the same last child; narration and emphasis are
            // separate fields, so neither undoes the other.
            element_of(std::get<LayoutNode::Column>(after.node).children.back()).emphasis =
                Emphasis::Highlight;
            return after;
        }));
}

LayoutNode build_myth_fact(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> rows;
    // The three rows are independent: each is left out when its field is empty, and those that
    // remain keep the order myth, reason, fact. With none the column is empty.
    if (const std::string myth = card_field(values, "myth"); !myth.empty()) {
        rows.push_back(row(in_order([&] { return small_icon(context, "Cross mark"); },
                                    [&] {
                                        // Board and voice differ on purpose here: the board shows
                                        // the "Myth: " label, while the voice puts the same words
                                        // inside a full sentence that calls them a myth.
                                        return voiced(body(context, "Myth: " + myth),
                                                      phrase_sentence("You've probably heard that ",
                                                                      myth, ". It's a myth."));
                                    })));
    }
    if (const std::string why = card_field(values, "why"); !why.empty()) {
        // The reason is shown as written; for speech its stops are taken off and one is put back,
        // so "Prices rise." and "Prices rise" sound alike.
        rows.push_back(row(in_order(
            [&] { return small_icon(context, "Light bulb"); },
            [&] { return voiced(body(context, why), sentence(without_full_stops(why))); })));
    }
    if (const std::string fact = card_field(values, "fact"); !fact.empty()) {
        rows.push_back(row(in_order([&] { return small_icon(context, "Tick"); },
                                    [&] {
                                        // For the fact "Saving early wins" the board shows "Fact:
                                        // Saving early wins" and the voice opens with "The truth:
                                        // ".
                                        return voiced(
                                            body(context, "Fact: " + fact, Emphasis::Highlight),
                                            phrase_sentence("The truth: ", fact, "."));
                                    })));
    }
    return column(std::move(rows), true);
}

LayoutNode build_mistake(SnippetContext& context, const FieldValues& values) {
    const std::string mistake = card_field(values, "mistake");
    const std::string instead = card_field(values, "instead");
    // Each half stands on its own. Having no drawing outside the two optional parts, this needs no
    // early return: with both blank the column is simply empty.
    return column(in_order(
                      [&]() -> std::optional<LayoutNode> {
                          if (mistake.empty()) return {};
                          return row(in_order([&] { return small_icon(context, "Warning sign"); },
                                              [&] {
                                                  return voiced(
                                                      body(context, "Stop: " + mistake),
                                                      phrase_sentence("Stop ", mistake, "."));
                                              }));
                      },
                      [&]() -> std::optional<LayoutNode> {
                          if (instead.empty()) return {};
                          // The label is part of the drawn text, while the spoken form takes a
                          // comma so that it runs on as a sentence.
                          return voiced(body(context, "Instead: " + instead, Emphasis::Underline),
                                        phrase_sentence("Instead, ", instead, "."));
                      }),
                  true);
}

LayoutNode build_character(SnippetContext& context, const FieldValues& values) {
    const std::string name = card_field(values, "name");
    // Stripped once here, so a problem made of full stops alone counts as empty in the checks
    // below.
    const std::string problem = without_full_stops(card_field(values, "problem"));
    // The person is drawn whatever the fields hold, so without this a blank moment would show a
    // figure and no words.
    if (name.empty() && problem.empty()) return row({});
    return row(in_order(
        [&] {
            return column(in_order(
                              [&]() -> std::optional<LayoutNode> {
                                  if (name.empty()) return {};
                                  // The name goes through name_in_sentence: "The corner shop"
                                  // becomes "Meet the corner shop.", and "Sam" keeps its capital.
                                  const std::string meet = "Meet " + name_in_sentence(name) + ".";
                                  return voiced(headline(context, meet, Emphasis::None), meet);
                              },
                              [&]() -> std::optional<LayoutNode> {
                                  if (problem.empty()) return {};
                                  // One string is both drawn and spoken. It leans on the name when
                                  // there is one, so the second line reads on from "Meet Sam."
                                  const std::string told = character_line(name, problem);
                                  return voiced(body(context, told), told);
                              }),
                          true);
        },
        [&] { return new_drawing_item(context.project, "Thinking person", 1.6f); }));
}

LayoutNode build_turning_point(SnippetContext& context, const FieldValues& values) {
    const std::string change = card_field(values, "change");
    if (change.empty()) return row({});
    return row(in_order(
        [&] {
            // Listed ahead of the text, so the bulb comes on before the voice starts.
            LayoutNode bulb = new_drawing_item(context.project, "Light bulb", 1.4f);
            element_of(bulb).fill = bulb_fill;
            element_of(bulb).emphasis = Emphasis::Float;
            return bulb;
        },
        [&] { return voiced(body(context, change), change); }));
}

LayoutNode build_steps(SnippetContext& context, const FieldValues& values) {
    const std::vector<std::string> steps = card_field_lines(values, "steps");
    // A single card holds all the steps, so the one item speaks them all in a row: title "Tea"
    // with "Boil" and "Pour" gives "Tea. First: boil. Second: pour." With blank fields the card is
    // an empty row and stays silent.
    return voiced(
        card(context, "steps", values, {{"title", "title"}, {"steps", "steps"}}),
        spoken({sentence(card_field(values, "title")), ordinal_sentences(steps, 0, steps.size())}));
}

LayoutNode build_compare(SnippetContext& context, const FieldValues& values) {
    const std::string left = card_field(values, "left_title");
    // Only the right title is turned into a phrase, as it falls inside the sentence: "Cats" and
    // "Dogs" are asked as "Cats or dogs?" If either is missing, the card stays silent.
    const std::string right = inline_phrase(card_field(values, "right_title"));
    return voiced(card(context, "compare", values,
                       {{"left_title", "left_title"},
                        {"left", "left"},
                        {"right_title", "right_title"},
                        {"right", "right"}}),
                  left.empty() || right.empty() ? std::string() : left + " or " + right + "?");
}

LayoutNode build_chart(SnippetContext& context, const FieldValues& values) {
    const std::string title = card_field(values, "title");
    const std::string data = card_field(values, "data");
    // Tested here because the fixed "auto" style is no field of the moment, so the blank check in
    // card cannot serve this one. Data without a title still gives a chart, but a silent one.
    if (title.empty() && data.empty()) return row({});
    return voiced(
        new_card_item(context, "chart", {{"title", title}, {"data", data}, {"style", "auto"}}),
        title);
}

LayoutNode build_timeline(SnippetContext& context, const FieldValues& values) {
    // The title alone is spoken; a timeline with events and no title is shown without a voice.
    return voiced(card(context, "timeline", values, {{"title", "title"}, {"events", "events"}}),
                  card_field(values, "title"));
}

LayoutNode build_quote(SnippetContext& context, const FieldValues& values) {
    std::string quote = card_field(values, "quote");
    // Cleans the spoken copy; the card below reads the field afresh and keeps its "**" marks. The
    // search resumes at the same place after an erase, so "a **b** c" becomes "a b c" and "****"
    // vanishes whole.
    for (std::size_t at = 0; (at = quote.find("**", at)) != std::string::npos;)
        quote.erase(at, 2);
    const std::string author = card_field(values, "author");
    // An empty quote is passed on as it is, so an author alone is never announced with nothing to
    // say.
    return voiced(card(context, "quote", values, {{"quote", "quote"}, {"author", "author"}}),
                  quote.empty() || author.empty() ? quote : author + " said: " + quote);
}

LayoutNode build_recap(SnippetContext& context, const FieldValues& values) {
    const std::string title = card_field(values, "title");
    std::vector<std::string> phrases;
    for (const std::string& item : card_field_lines(values, "items")) {
        // Without a title the first item opens the sentence and keeps its capital.
        std::string phrase =
            title.empty() && phrases.empty() ? without_full_stops(trim(item)) : inline_phrase(item);
        // Items that leave no phrase are dropped here, so the joined list has no doubled commas.
        // It also means the first item with words, not the first in the list, opens an untitled
        // sentence.
        if (!phrase.empty()) phrases.push_back(std::move(phrase));
    }
    // Title "Remember" with "Save" and "Invest" gives "Remember: save, invest."; without the
    // title, "Save, invest."; with the title alone, "Remember."
    return voiced(card(context, "checklist", values, {{"title", "title"}, {"items", "items"}}),
                  phrases.empty()
                      ? sentence(title)
                      : (title.empty() ? "" : title + ": ") + joined(phrases, ", ") + ".");
}

LayoutNode build_takeaway(SnippetContext& context, const FieldValues& values) {
    // The item count before this moment adds anything, so the takeaway is compared with older
    // items and not with its own.
    const std::size_t earlier = context.project.elements.size();
    const std::string takeaway = card_field(values, "takeaway");
    if (takeaway.empty()) return row({});
    return row(in_order([&] { return large_icon(context, "Key"); },
                        [&] {
                            LayoutNode text = headline(context, takeaway, Emphasis::Circle);
                            // When the words were already on the board, the headline's typewriter
                            // entrance is replaced by a glide. This comes before voiced, which
                            // takes the node away by move.
                            if (echoes_earlier(context.project, earlier, element_of(text)))
                                element_of(text).reveal = Reveal::Glide;
                            return voiced(std::move(text), takeaway);
                        }));
}

LayoutNode build_call_to_action(SnippetContext& context, const FieldValues& values) {
    // The headline alone is spoken. A card with just a subline or a button still shows, without a
    // voice.
    return voiced(card(context, "end_card", values,
                       {{"headline", "headline"}, {"subline", "subline"}, {"action", "button"}}),
                  card_field(values, "headline"));
}

}  // namespace tav
