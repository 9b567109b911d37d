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

constexpr std::size_t drawn_points = 5;
constexpr std::size_t drawn_stages = 4;
constexpr Rgb arrow_fill{90, 160, 230};
constexpr Rgb bulb_fill{255, 205, 64};

Element& element_of(LayoutNode& node) {
    return std::get<LayoutNode::Item>(node.node).element;
}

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
    std::vector<LayoutNode> nodes;
    const auto add = [&nodes](auto&& made) {
        if constexpr (std::is_same_v<std::decay_t<decltype(made)>, LayoutNode>) {
            nodes.push_back(std::move(made));
        } else if (made) {
            nodes.push_back(std::move(*made));
        }
    };
    (add(makers()), ...);
    return nodes;
}

// The text after `prefix`, or empty when the text is: a part without words is left out.
std::string after_prefix(std::string_view prefix, std::string_view text) {
    return text.empty() ? std::string() : std::string(prefix) + std::string(text);
}

// The text and a full stop, or nothing for an empty text.
std::string sentence(std::string_view text) {
    return text.empty() ? std::string() : std::string(text) + ".";
}

// The sentences that have words, joined by single spaces.
std::string spoken(std::initializer_list<std::string> sentences) {
    std::string out;
    for (const std::string& sentence : sentences) {
        if (sentence.empty()) continue;
        if (!out.empty()) out += ' ';
        out += sentence;
    }
    return out;
}

std::string without_full_stops(std::string_view text) {
    while (text.ends_with('.'))
        text.remove_suffix(1);
    return std::string(text);
}

std::string ordinal_sentences(const std::vector<std::string>& lines) {
    constexpr std::array<std::string_view, 5> ordinals{"First", "Second", "Third", "Fourth",
                                                       "Fifth"};
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string phrase = inline_phrase(lines[i]);
        if (phrase.empty()) continue;
        if (!out.empty()) out += ' ';
        out += i < ordinals.size() ? ordinals[i] : "Next";
        out += ": " + phrase + ".";
    }
    return out;
}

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
    std::vector<std::pair<std::string, std::string>> card_fields;
    bool blank = true;
    for (const auto& [card_key, moment_key] : fields) {
        card_fields.emplace_back(card_key, card_field(values, moment_key));
        blank = blank && card_fields.back().second.empty();
    }
    if (blank) return row({});
    return new_card_item(context, kind, card_fields);
}

// A name inside a sentence ("Meet the corner shop."): lower-cased like a phrase only when it opens
// with an article or a possessive, since a name's own capital stays ("Meet Sam.").
std::string name_in_sentence(std::string_view name) {
    constexpr std::array<std::string_view, 11> openers{"the",   "a",   "an",  "our",  "my",  "your",
                                                       "their", "his", "her", "this", "that"};
    const std::string first = to_lower(name.substr(0, name.find(' ')));
    const bool opener = std::ranges::find(openers, first) != openers.end();
    return opener ? inline_phrase(name) : without_full_stops(name);
}

// "Sam is tired." : the name, then the problem as the rest of the sentence.
std::string character_line(std::string_view name, std::string_view problem) {
    if (name.empty()) return sentence(without_full_stops(problem));
    return sentence(std::string(name) + " " + inline_phrase(problem));
}

// The number and what it counts, as said in one breath: "1 in 3 adults ...", with "of" after a
// share ("87% of adults") unless the label goes on with it or compares ("30% more", "20% faster").
std::string number_phrase(std::string_view value, std::string_view label) {
    if (value.empty()) return without_full_stops(label);
    const std::string counted = inline_phrase(label);
    if (value.ends_with('%') && !counted.empty()) {
        const std::string_view word = std::string_view(counted).substr(0, counted.find(' '));
        const bool goes_on = word == "of" || word == "more" || word == "less" || word == "fewer" ||
                             word == "off" || word.ends_with("er");
        if (!goes_on) return std::string(value) + " of " + counted;
    }
    return spoken({std::string(value), counted});
}

// "Title: phrase." for one side of a change; the phrase alone without a title, nothing without
// a phrase.
std::string side_sentence(const FieldValues& values, std::string_view title_key,
                          std::string_view text_key) {
    const std::string title = card_field(values, title_key);
    const std::string text = card_field(values, text_key);
    const std::string phrase = inline_phrase(text);
    if (phrase.empty()) return {};
    if (title.empty()) return sentence(without_full_stops(text));
    return title + ": " + phrase + ".";
}

// `before`, the text as an inline phrase and `after`; nothing when the phrase is empty.
std::string phrase_sentence(std::string_view before, const std::string& text,
                            std::string_view after) {
    const std::string phrase = inline_phrase(text);
    return phrase.empty() ? std::string() : std::string(before) + phrase + std::string(after);
}

// Whether an earlier item shares at least two words, and at least half of the text's words of
// four or more characters, with the new text.
bool echoes_earlier(const Project& project, std::size_t earlier, const Element& text) {
    std::size_t long_words = 0;
    for (std::string_view word : alphanumeric_runs(std::get<Text>(text.kind).text))
        if (char_count(word) >= 4) ++long_words;
    for (std::size_t i = 0; i < earlier; ++i) {
        const std::size_t shared = shared_word_count(project.elements[i], text);
        if (shared >= 2 && 2 * shared >= long_words) return true;
    }
    return false;
}

}  // namespace

LayoutNode build_hook_question(SnippetContext& context, const FieldValues& values) {
    const std::string question = card_field(values, "question");
    if (question.empty()) return row({});
    return row(in_order([&] { return headline(context, question, Emphasis::Underline); },
                        [&] {
                            LayoutNode mark = large_icon(context, "Question mark");
                            element_of(mark).emphasis = Emphasis::Pulse;
                            return mark;
                        }));
}

LayoutNode build_promise(SnippetContext& context, const FieldValues& values) {
    const std::string promise = card_field(values, "promise");
    if (promise.empty()) return row({});
    return row(
        in_order([&] { return headline(context, promise, Emphasis::Underline); },
                 [&] { return large_icon(context, pick_drawing(values, "picture", promise)); }));
}

LayoutNode build_big_number(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> children = in_order(
        [&]() -> std::optional<LayoutNode> {
            LayoutNode stat = card(context, "stat", values,
                                   {{"value", "value"}, {"label", "label"}, {"note", "source"}});
            if (!std::holds_alternative<LayoutNode::Item>(stat.node)) return {};
            element_of(stat).draw_secs = 2.4f;
            return stat;
        },
        [&]() -> std::optional<LayoutNode> {
            const std::string like = inline_phrase(card_field(values, "like"));
            if (like.empty()) return {};
            return body(context, "That's like " + like + ".", Emphasis::Underline);
        });
    if (children.size() == 1) return std::move(children.front());
    return column(std::move(children), false);
}

LayoutNode build_definition(SnippetContext& context, const FieldValues& values) {
    const std::string term = card_field(values, "term");
    const std::string meaning = card_field(values, "meaning");
    if (term.empty() && meaning.empty()) return row({});
    return row(in_order(
        [&] {
            return column(in_order(
                              [&]() -> std::optional<LayoutNode> {
                                  if (term.empty()) return {};
                                  return headline(context, term, Emphasis::Highlight);
                              },
                              [&]() -> std::optional<LayoutNode> {
                                  if (meaning.empty()) return {};
                                  return body(context, meaning);
                              }),
                          true);
        },
        [&] {
            return new_drawing_item(context.project, drawing_for_words(term + " " + meaning), 1.4f);
        }));
}

LayoutNode build_points(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> children;
    const std::string heading = card_field(values, "heading");
    if (!heading.empty()) children.push_back(headline(context, heading, Emphasis::Underline));
    const std::vector<std::string> lines = card_field_lines(values, "points");
    for (std::size_t k = 0; k < lines.size() && k < drawn_points; ++k) {
        children.push_back(
            row(in_order([&] { return small_icon(context, drawing_for_words(lines[k])); },
                         [&] { return body(context, std::to_string(k + 1) + ". " + lines[k]); })));
    }
    return column(std::move(children), true);
}

LayoutNode build_flow(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> children;
    const std::vector<std::string> lines = card_field_lines(values, "stages");
    for (std::size_t k = 0; k < lines.size() && k < drawn_stages; ++k) {
        if (k > 0) children.push_back(arrow(context));
        children.push_back(column(in_order(
                                      [&] {
                                          return new_drawing_item(
                                              context.project, drawing_for_words(lines[k]), 1.2f);
                                      },
                                      [&] { return label(context, lines[k]); }),
                                  false));
    }
    return row(std::move(children));
}

// A side shows when it has its line, a heading alone being no side; the arrow only between two.
LayoutNode build_before_after(SnippetContext& context, const FieldValues& values) {
    const std::string before_title = card_field(values, "before_title");
    const std::string before = card_field(values, "before");
    const std::string after_title = card_field(values, "after_title");
    const std::string after = card_field(values, "after");
    const bool has_before = !before.empty();
    const bool has_after = !after.empty();
    return row(in_order(
        [&]() -> std::optional<LayoutNode> {
            if (!has_before) return {};
            return picture_column(context, before_title, before, "Sad face");
        },
        [&]() -> std::optional<LayoutNode> {
            if (!has_before || !has_after) return {};
            return arrow(context);
        },
        [&]() -> std::optional<LayoutNode> {
            if (!has_after) return {};
            LayoutNode side = picture_column(context, after_title, after, "Happy face");
            element_of(std::get<LayoutNode::Column>(side.node).children.back()).emphasis =
                Emphasis::Highlight;
            return side;
        }));
}

LayoutNode build_myth_fact(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> rows;
    if (const std::string myth = card_field(values, "myth"); !myth.empty()) {
        rows.push_back(row(in_order([&] { return small_icon(context, "Cross mark"); },
                                    [&] { return body(context, "Myth: " + myth); })));
    }
    if (const std::string why = card_field(values, "why"); !why.empty()) {
        rows.push_back(row(in_order([&] { return small_icon(context, "Light bulb"); },
                                    [&] { return body(context, why); })));
    }
    if (const std::string fact = card_field(values, "fact"); !fact.empty()) {
        rows.push_back(
            row(in_order([&] { return small_icon(context, "Tick"); },
                         [&] { return body(context, "Fact: " + fact, Emphasis::Highlight); })));
    }
    return column(std::move(rows), true);
}

LayoutNode build_mistake(SnippetContext& context, const FieldValues& values) {
    const std::string mistake = card_field(values, "mistake");
    const std::string instead = card_field(values, "instead");
    return column(in_order(
                      [&]() -> std::optional<LayoutNode> {
                          if (mistake.empty()) return {};
                          return row(in_order([&] { return small_icon(context, "Warning sign"); },
                                              [&] { return body(context, "Stop: " + mistake); }));
                      },
                      [&]() -> std::optional<LayoutNode> {
                          if (instead.empty()) return {};
                          return body(context, "Instead: " + instead, Emphasis::Underline);
                      }),
                  true);
}

LayoutNode build_character(SnippetContext& context, const FieldValues& values) {
    const std::string name = card_field(values, "name");
    const std::string problem = without_full_stops(card_field(values, "problem"));
    if (name.empty() && problem.empty()) return row({});
    return row(in_order(
        [&] {
            return column(in_order(
                              [&]() -> std::optional<LayoutNode> {
                                  if (name.empty()) return {};
                                  return headline(context, "Meet " + name_in_sentence(name) + ".",
                                                  Emphasis::None);
                              },
                              [&]() -> std::optional<LayoutNode> {
                                  if (problem.empty()) return {};
                                  return body(context, character_line(name, problem));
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
            LayoutNode bulb = new_drawing_item(context.project, "Light bulb", 1.4f);
            element_of(bulb).fill = bulb_fill;
            element_of(bulb).emphasis = Emphasis::Float;
            return bulb;
        },
        [&] { return body(context, change); }));
}

LayoutNode build_steps(SnippetContext& context, const FieldValues& values) {
    return card(context, "steps", values, {{"title", "title"}, {"steps", "steps"}});
}

LayoutNode build_compare(SnippetContext& context, const FieldValues& values) {
    return card(context, "compare", values,
                {{"left_title", "left_title"},
                 {"left", "left"},
                 {"right_title", "right_title"},
                 {"right", "right"}});
}

LayoutNode build_chart(SnippetContext& context, const FieldValues& values) {
    const std::string title = card_field(values, "title");
    const std::string data = card_field(values, "data");
    if (title.empty() && data.empty()) return row({});
    return new_card_item(context, "chart", {{"title", title}, {"data", data}, {"style", "auto"}});
}

LayoutNode build_timeline(SnippetContext& context, const FieldValues& values) {
    return card(context, "timeline", values, {{"title", "title"}, {"events", "events"}});
}

LayoutNode build_quote(SnippetContext& context, const FieldValues& values) {
    return card(context, "quote", values, {{"quote", "quote"}, {"author", "author"}});
}

LayoutNode build_recap(SnippetContext& context, const FieldValues& values) {
    return card(context, "checklist", values, {{"title", "title"}, {"items", "items"}});
}

LayoutNode build_takeaway(SnippetContext& context, const FieldValues& values) {
    const std::size_t earlier = context.project.elements.size();
    const std::string takeaway = card_field(values, "takeaway");
    if (takeaway.empty()) return row({});
    return row(in_order([&] { return large_icon(context, "Key"); },
                        [&] {
                            LayoutNode text = headline(context, takeaway, Emphasis::Circle);
                            if (echoes_earlier(context.project, earlier, element_of(text)))
                                element_of(text).reveal = Reveal::Glide;
                            return text;
                        }));
}

LayoutNode build_call_to_action(SnippetContext& context, const FieldValues& values) {
    return card(context, "end_card", values,
                {{"headline", "headline"}, {"subline", "subline"}, {"action", "button"}});
}

std::string summary_hook_question(const FieldValues& values) {
    return card_field(values, "question");
}

std::string summary_promise(const FieldValues& values) {
    return card_field(values, "promise");
}

std::string summary_big_number(const FieldValues& values) {
    const std::string number =
        number_phrase(card_field(values, "value"), card_field(values, "label"));
    const std::string like = inline_phrase(card_field(values, "like"));
    return spoken({sentence(number), sentence(after_prefix("That's like ", like))});
}

std::string summary_definition(const FieldValues& values) {
    const std::string term = card_field(values, "term");
    const std::string meaning = card_field(values, "meaning");
    if (term.empty()) return sentence(without_full_stops(meaning));
    if (inline_phrase(meaning).empty()) return sentence(term);
    return term + " is " + inline_phrase(meaning) + ".";
}

std::string summary_points(const FieldValues& values) {
    return spoken({sentence(card_field(values, "heading")),
                   ordinal_sentences(card_field_lines(values, "points"))});
}

std::string summary_flow(const FieldValues& values) {
    const std::vector<std::string> stages = card_field_lines(values, "stages");
    if (stages.empty()) return {};
    std::string out = without_full_stops(stages.front());
    for (std::size_t k = 1; k < stages.size(); ++k)
        out += ", then " + inline_phrase(stages[k]);
    return out + ".";
}

std::string summary_before_after(const FieldValues& values) {
    return spoken({side_sentence(values, "before_title", "before"),
                   side_sentence(values, "after_title", "after")});
}

std::string summary_myth_fact(const FieldValues& values) {
    const std::string why = without_full_stops(card_field(values, "why"));
    return spoken({phrase_sentence("You've probably heard that ", card_field(values, "myth"),
                                   ". It's a myth."),
                   sentence(why), phrase_sentence("The truth: ", card_field(values, "fact"), ".")});
}

std::string summary_mistake(const FieldValues& values) {
    return spoken({phrase_sentence("Stop ", card_field(values, "mistake"), "."),
                   phrase_sentence("Instead, ", card_field(values, "instead"), ".")});
}

std::string summary_character(const FieldValues& values) {
    const std::string name = card_field(values, "name");
    const std::string problem = without_full_stops(card_field(values, "problem"));
    return spoken({sentence(after_prefix("Meet ", name_in_sentence(name))),
                   problem.empty() ? "" : character_line(name, problem)});
}

std::string summary_turning_point(const FieldValues& values) {
    return card_field(values, "change");
}

std::string summary_steps(const FieldValues& values) {
    const std::string title = card_field(values, "title");
    return spoken({sentence(title), ordinal_sentences(card_field_lines(values, "steps"))});
}

std::string summary_compare(const FieldValues& values) {
    const std::string left = card_field(values, "left_title");
    const std::string right = inline_phrase(card_field(values, "right_title"));
    if (left.empty() || right.empty()) return {};
    return left + " or " + right + "?";
}

std::string summary_chart(const FieldValues& values) {
    return card_field(values, "title");
}

std::string summary_timeline(const FieldValues& values) {
    return card_field(values, "title");
}

std::string summary_quote(const FieldValues& values) {
    std::string quote = card_field(values, "quote");
    for (std::size_t at = 0; (at = quote.find("**", at)) != std::string::npos;)
        quote.erase(at, 2);
    const std::string author = card_field(values, "author");
    if (quote.empty() || author.empty()) return quote;
    return author + " said: " + quote;
}

std::string summary_recap(const FieldValues& values) {
    const std::string title = card_field(values, "title");
    std::vector<std::string> phrases;
    for (const std::string& item : card_field_lines(values, "items")) {
        // Without a title the first item opens the sentence and keeps its capital.
        std::string phrase =
            title.empty() && phrases.empty() ? without_full_stops(trim(item)) : inline_phrase(item);
        if (!phrase.empty()) phrases.push_back(std::move(phrase));
    }
    if (phrases.empty()) return sentence(title);
    return (title.empty() ? "" : title + ": ") + joined(phrases, ", ") + ".";
}

std::string summary_takeaway(const FieldValues& values) {
    return card_field(values, "takeaway");
}

std::string summary_call_to_action(const FieldValues& values) {
    return card_field(values, "headline");
}

}  // namespace tav
