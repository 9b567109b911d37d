/*
 * Reads the board's texts in play order for the rest of the direction code: it cleans up white
 * space, gathers what the opening says and counts the words an item asks a viewer to read. Nothing
 * here changes an item.
 */
#include "direction/direction_text.h"

#include "model/timing.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// Compared with a strict "<", so an entrance at exactly 4 s is already outside.
constexpr float opening_window_secs = 4.0f;

}  // namespace

std::string normalised_text(std::string_view text) {
    std::string out;
    for (std::string_view piece : split_at_white_space(text)) {
        if (!out.empty()) out += ' ';
        out += piece;
    }
    return out;
}

std::optional<TextItem> opening_text(std::span<const Element> items) {
    std::optional<TextItem> opening;
    float start = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items without text are timed too, since each step's end is the next one's start.
        const StepTimes times = step_times_from(start, items[i]);
        start = times.step_end;
        const auto* text = std::get_if<Text>(&items[i].kind);
        if (!text) continue;
        // The first text counts however late it starts, and its index stays when later texts join.
        if (!opening) {
            opening = TextItem{i, normalised_text(text->text)};
        } else if (times.draw_start < opening_window_secs) {
            // Every text is a piece, an empty one too, so a space always goes between.
            opening->text += ' ';
            opening->text += normalised_text(text->text);
        }
    }
    return opening;
}

std::size_t reading_words(const Element& item) {
    if (const auto* text = std::get_if<Text>(&item.kind)) {
        std::size_t words = 0;
        // Adds 0 or 1 for each piece: "• Save money" gives 2.
        for (std::string_view piece : split_at_white_space(text->text))
            words += piece != "•";
        return words;
    }
    if (const auto* web = std::get_if<Web>(&item.kind)) {
        const std::string& kind = web->card.template_key;
        if (kind == "html" || kind == "code") return 0;
        std::size_t words = 0;
        for (const auto& [key, value] : web->card.fields)
            words += split_at_white_space(value).size();
        return words;
    }
    return 0;
}

}  // namespace tav
