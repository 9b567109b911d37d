/*
 * Makes the text, drawing and card items that moments are built from, each wrapped in a layout
 * node, and a column that stacks them. Each item comes from new_element on the caller's project
 * and gets its timing, and where needed its reveal or scale, before it is moved into the node.
 */
#include "direction/moment_items.h"

#include <algorithm>
#include <cstddef>

#include "base/text_lines.h"
#include "cards/card_kinds.h"
#include "model/text_wrap.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// How many characters a line of a text of this size holds when wrapped in Wide.
std::size_t chars_per_line(float size) {
    // The largest size is tested first: 90 gives 28 and 56 gives 36, while 42 falls through to 16.
    if (size >= 84.0f) return 28;
    if (size >= 56.0f) return 36;
    return 16;
}

// Wraps each line on its own, so breaks already in the text survive. `first` is kept apart from
// `out` because a blank first line can leave `out` empty and still need its break.
std::string wrapped_lines(std::string_view text, std::size_t chars) {
    std::string out;
    bool first = true;
    for (std::string_view line : text_lines(text)) {
        if (!first) out += '\n';
        first = false;
        out += wrap_text(line, chars);
    }
    return out;
}

}  // namespace

LayoutNode new_text_item(SnippetContext& context, std::string_view text, float size,
                         Reveal reveal) {
    const std::string shown = context.project.shape == Shape::Wide
                                  ? wrapped_lines(text, chars_per_line(size))
                                  : std::string(text);
    Element item =
        new_element(context.project, Text{.text = shown, .size = size, .font = context.font}, {});
    item.reveal = reveal;
    // Counts the words of the text as given. Two words draw for the 0.8 s floor and twenty for the
    // 3 s cap. The pause tops the drawing up to 3.5 words a second: it stays at 0.3 s up to 11
    // words, is about 0.43 s at 12, and is capped at 1.4 s from 16.
    const auto words = static_cast<float>(split_at_white_space(text).size());
    item.draw_secs = std::min(std::max(0.28f * words, 0.8f), 3.0f);
    item.pause_secs = std::min(std::max(words / 3.5f - item.draw_secs, 0.3f), 1.4f);
    return {LayoutNode::Item{std::move(item)}};
}

LayoutNode new_drawing_item(Project& project, std::string_view name, float scale) {
    Element item = new_element(project, Drawing{.name = std::string(name)}, {});
    item.scale = scale;
    item.draw_secs = 1.8f;
    item.pause_secs = 0.3f;
    return {LayoutNode::Item{std::move(item)}};
}

LayoutNode new_card_item(SnippetContext& context, std::string_view kind_word,
                         const std::vector<std::pair<std::string, std::string>>& fields) {
    Card card =
        new_card(kind_word).value_or(Card{.template_key = std::string(kind_word), .animate = true});
    // Drops whatever fields new_card filled in, so that only the caller's remain.
    card.fields.clear();
    for (const auto& [key, value] : fields)
        card.fields.insert_or_assign(key, value);
    card.font = context.font;
    // A template naming no kind is shown as html, so it gets html's width.
    const float width = stored_card_kind(card).width;
    // The card is moved away here, so its width has to be read in an earlier statement.
    Element item = new_element(context.project, new_card_web(std::move(card), width), {});
    item.pause_secs = 1.2f;
    return {LayoutNode::Item{std::move(item)}};
}

LayoutNode picture_column(SnippetContext& context, std::string_view heading, std::string_view line,
                          std::string_view drawing) {
    LayoutNode::Column column;
    if (!heading.empty())
        column.children.push_back(new_text_item(context, heading, 42.0f, Reveal::Cascade));
    column.children.push_back(new_drawing_item(context.project, drawing, 1.2f));
    if (!line.empty())
        column.children.push_back(new_text_item(context, line, 56.0f, Reveal::WordByWord));
    return {std::move(column)};
}

}  // namespace tav
