#include "direction/moment_builders.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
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
template <typename... Makers>
std::vector<LayoutNode> in_order(Makers&&... makers) {
    std::vector<LayoutNode> nodes;
    (nodes.push_back(makers()), ...);
    return nodes;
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
        if (i > 0) out += ' ';
        out += i < ordinals.size() ? ordinals[i] : "Next";
        out += ": " + inline_phrase(lines[i]) + ".";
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

LayoutNode card(SnippetContext& context, std::string_view kind, const FieldValues& values,
                std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::vector<std::pair<std::string, std::string>> card_fields;
    for (const auto& [card_key, moment_key] : fields)
        card_fields.emplace_back(card_key, card_field(values, moment_key));
    return new_card_item(context, kind, card_fields);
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
    return row(in_order(
        [&] { return headline(context, card_field(values, "question"), Emphasis::Underline); },
        [&] {
            LayoutNode mark = large_icon(context, "Question mark");
            element_of(mark).emphasis = Emphasis::Pulse;
            return mark;
        }));
}

LayoutNode build_promise(SnippetContext& context, const FieldValues& values) {
    const std::string promise = card_field(values, "promise");
    return row(
        in_order([&] { return headline(context, promise, Emphasis::Underline); },
                 [&] { return large_icon(context, pick_drawing(values, "picture", promise)); }));
}

LayoutNode build_big_number(SnippetContext& context, const FieldValues& values) {
    LayoutNode stat =
        card(context, "stat", values, {{"value", "value"}, {"label", "label"}, {"note", "source"}});
    element_of(stat).draw_secs = 2.4f;
    const std::string like = card_field(values, "like");
    if (like.empty()) return stat;
    std::vector<LayoutNode> children;
    children.push_back(std::move(stat));
    children.push_back(
        body(context, "That's like " + without_full_stops(like) + ".", Emphasis::Underline));
    return column(std::move(children), false);
}

LayoutNode build_definition(SnippetContext& context, const FieldValues& values) {
    const std::string term = card_field(values, "term");
    const std::string meaning = card_field(values, "meaning");
    return row(in_order(
        [&] {
            return column(in_order([&] { return headline(context, term, Emphasis::Highlight); },
                                   [&] { return body(context, meaning); }),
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

LayoutNode build_before_after(SnippetContext& context, const FieldValues& values) {
    return row(in_order(
        [&] {
            return picture_column(context, card_field(values, "before_title"),
                                  card_field(values, "before"), "Sad face");
        },
        [&] { return arrow(context); },
        [&] {
            LayoutNode after = picture_column(context, card_field(values, "after_title"),
                                              card_field(values, "after"), "Happy face");
            element_of(std::get<LayoutNode::Column>(after.node).children.back()).emphasis =
                Emphasis::Highlight;
            return after;
        }));
}

LayoutNode build_myth_fact(SnippetContext& context, const FieldValues& values) {
    std::vector<LayoutNode> rows;
    rows.push_back(
        row(in_order([&] { return small_icon(context, "Cross mark"); },
                     [&] { return body(context, "Myth: " + card_field(values, "myth")); })));
    if (const std::string why = card_field(values, "why"); !why.empty()) {
        rows.push_back(row(in_order([&] { return small_icon(context, "Light bulb"); },
                                    [&] { return body(context, why); })));
    }
    rows.push_back(row(in_order([&] { return small_icon(context, "Tick"); },
                                [&] {
                                    return body(context, "Fact: " + card_field(values, "fact"),
                                                Emphasis::Highlight);
                                })));
    return column(std::move(rows), true);
}

LayoutNode build_mistake(SnippetContext& context, const FieldValues& values) {
    return column(
        in_order(
            [&] {
                return row(in_order(
                    [&] { return small_icon(context, "Warning sign"); },
                    [&] { return body(context, "Stop: " + card_field(values, "mistake")); }));
            },
            [&] {
                return body(context, "Instead: " + card_field(values, "instead"),
                            Emphasis::Underline);
            }),
        true);
}

LayoutNode build_character(SnippetContext& context, const FieldValues& values) {
    const std::string name = card_field(values, "name");
    const std::string problem = without_full_stops(card_field(values, "problem"));
    return row(in_order(
        [&] {
            return column(
                in_order([&] { return headline(context, "Meet " + name + ".", Emphasis::None); },
                         [&] { return body(context, name + " " + problem + "."); }),
                true);
        },
        [&] { return new_drawing_item(context.project, "Thinking person", 1.6f); }));
}

LayoutNode build_turning_point(SnippetContext& context, const FieldValues& values) {
    return row(in_order(
        [&] {
            LayoutNode bulb = new_drawing_item(context.project, "Light bulb", 1.4f);
            element_of(bulb).fill = bulb_fill;
            element_of(bulb).emphasis = Emphasis::Float;
            return bulb;
        },
        [&] { return body(context, card_field(values, "change")); }));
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
    return new_card_item(context, "chart",
                         {{"title", card_field(values, "title")},
                          {"data", card_field(values, "data")},
                          {"style", "auto"}});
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
    return row(in_order([&] { return large_icon(context, "Key"); },
                        [&] {
                            LayoutNode text =
                                headline(context, card_field(values, "takeaway"), Emphasis::Circle);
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
    std::string line =
        card_field(values, "value") + " " + without_full_stops(card_field(values, "label")) + ".";
    if (const std::string like = card_field(values, "like"); !like.empty())
        line += " That's like " + without_full_stops(like) + ".";
    return line;
}

std::string summary_definition(const FieldValues& values) {
    return card_field(values, "term") + " is " + inline_phrase(card_field(values, "meaning")) + ".";
}

std::string summary_points(const FieldValues& values) {
    const std::string heading = card_field(values, "heading");
    const std::string sentences = ordinal_sentences(card_field_lines(values, "points"));
    return heading.empty() ? sentences : heading + ". " + sentences;
}

std::string summary_flow(const FieldValues& values) {
    return joined(card_field_lines(values, "stages"), ", then ") + ".";
}

std::string summary_before_after(const FieldValues& values) {
    return card_field(values, "before_title") + ": " + inline_phrase(card_field(values, "before")) +
           ". " + card_field(values, "after_title") + ": " +
           inline_phrase(card_field(values, "after")) + ".";
}

std::string summary_myth_fact(const FieldValues& values) {
    std::string line = "You've probably heard that " + inline_phrase(card_field(values, "myth")) +
                       ". It's a myth.";
    if (const std::string why = card_field(values, "why"); !why.empty())
        line += " " + without_full_stops(why) + ".";
    return line + " The truth: " + inline_phrase(card_field(values, "fact")) + ".";
}

std::string summary_mistake(const FieldValues& values) {
    return "Stop " + inline_phrase(card_field(values, "mistake")) + ". Instead, " +
           inline_phrase(card_field(values, "instead")) + ".";
}

std::string summary_character(const FieldValues& values) {
    const std::string name = card_field(values, "name");
    return "Meet " + name + ". " + name + " " + without_full_stops(card_field(values, "problem")) +
           ".";
}

std::string summary_turning_point(const FieldValues& values) {
    return card_field(values, "change");
}

std::string summary_steps(const FieldValues& values) {
    return card_field(values, "title") + ". " +
           ordinal_sentences(card_field_lines(values, "steps"));
}

std::string summary_compare(const FieldValues& values) {
    return card_field(values, "left_title") + " or " +
           inline_phrase(card_field(values, "right_title")) + "?";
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
    return card_field(values, "author") + " said: " + quote;
}

std::string summary_recap(const FieldValues& values) {
    std::vector<std::string> phrases;
    for (const std::string& item : card_field_lines(values, "items"))
        phrases.push_back(inline_phrase(item));
    return card_field(values, "title") + ": " + joined(phrases, ", ") + ".";
}

std::string summary_takeaway(const FieldValues& values) {
    return card_field(values, "takeaway");
}

std::string summary_call_to_action(const FieldValues& values) {
    return card_field(values, "headline");
}

}  // namespace tav
