/*
 * Spreads one spoken line over the items it speaks about and stores each share as that item's
 * narration. The line is cut into parts at sentence ends and list steps, and each item is reduced
 * to a set of lowercase words. Each part after the first moves on to the next item that shares a
 * word with it, or stays where it is if none does. The position never moves back, so the parts
 * keep their spoken order.
 */
#include "direction/voice_parts.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::string_view list_step = ", then ";
constexpr std::string_view list_then = "then ";

// The mark stays with the part before it: "Rain falls, then rivers fill. Done" gives "Rain
// falls,", "then rivers fill." and "Done". A point with no space after it, as in "3.5", doesn't
// cut. A blank line gives no parts.
std::vector<std::string> voice_parts(std::string_view line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    const auto cut = [&](std::size_t end) {
        if (const std::string_view part = trim(line.substr(start, end - start)); !part.empty())
            parts.emplace_back(part);
        start = end;
    };
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if ((c == '.' || c == '?' || c == '!') && line[i + 1] == ' ') {
            cut(i + 1);
        } else if (c == ',' && line.substr(i).starts_with(list_step)) {
            cut(i + 1);
        }
    }
    cut(line.size());
    return parts;
}

// Short words such as "the" would match items by chance, but a short one with a digit, such as
// "5x", still counts.
bool is_telling_word(std::string_view word) {
    return char_count(word) >= 4 ||
           std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

std::set<std::string> telling_words(std::string_view text) {
    const std::string lower = to_lower(text);
    std::set<std::string> words;
    for (const std::string_view word : alphanumeric_runs(lower))
        if (is_telling_word(word)) words.emplace(word);
    return words;
}

std::set<std::string> item_words(const Element& item) {
    if (const Text* text = std::get_if<Text>(&item.kind)) return telling_words(text->text);
    if (const Drawing* drawing = std::get_if<Drawing>(&item.kind))
        return telling_words(drawing->name);
    // Kinds other than these three keep an empty set, so no part can match them directly.
    std::set<std::string> words;
    if (const Web* web = std::get_if<Web>(&item.kind)) {
        for (const auto& [key, value] : web->card.fields)
            words.merge(telling_words(value));
    }
    return words;
}

bool is_picture(const Element& item) {
    return !std::holds_alternative<Text>(item.kind) && !std::holds_alternative<Web>(item.kind);
}

bool shares_a_word(const std::set<std::string>& a, const std::set<std::string>& b) {
    return std::ranges::any_of(a, [&b](const std::string& word) { return b.contains(word); });
}

}  // namespace

void spread_voice_line(std::string_view line, std::span<Element> items) {
    const std::vector<std::string> parts = voice_parts(line);
    if (parts.empty() || items.empty()) return;
    std::vector<std::set<std::string>> words;
    words.reserve(items.size());
    for (const Element& item : items)
        words.push_back(item_words(item));
    std::vector<std::string> said(items.size());
    std::size_t at = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p > 0) {
            // A list's joining word tells nothing about the item.
            std::string_view part = parts[p];
            if (part.starts_with(list_then)) part.remove_prefix(list_then.size());
            const std::set<std::string> part_words = telling_words(part);
            // The search starts at the current item, so a part that speaks about it again stays
            // there.
            for (std::size_t i = at; i < items.size(); ++i) {
                if (!shares_a_word(part_words, words[i])) continue;
                // The pictures that lead up to the item belong to what the part speaks about.
                while (i > at + 1 && is_picture(items[i - 1]))
                    --i;
                // With `at` 0 and a text, two pictures and a matching text, i steps back from 3 to
                // 1, and the part starts on the first picture. The bound at + 1 keeps it from
                // falling back onto the current item.
                at = i;
                break;
            }
        }
        if (!said[at].empty()) said[at] += ' ';
        said[at] += parts[p];
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item that got no part keeps the narration it had; the others have theirs replaced
        // whole.
        if (said[i].empty()) continue;
        Narration narration;
        narration.text = std::move(said[i]);
        items[i].narration = std::move(narration);
    }
}

}  // namespace tav
