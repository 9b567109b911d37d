#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/project.h"

namespace tav {

// How a card field is typed in: one line, several lines (one item each), program text or markup,
// or one word out of a fixed list.
struct FieldInput {
    enum class Kind : std::uint8_t { Line, Lines, Code, Choice };
    Kind kind = Kind::Line;
    std::span<const std::string_view> choices;  // the option words of a Choice, in order
};

// One input of a card kind. `hint` and `default_value` are empty when the field has none; line
// breaks inside a default are single line feeds.
struct CardField {
    FieldInput input;
    std::string_view key;  // the key of the value in the card's field map
    std::string_view label;
    std::string_view hint;
    std::string_view default_value;
};

// One kind of card. `key` is the word stored in a card's template; `width` is the board width a
// new card item of this kind gets.
struct CardKind {
    std::string_view key;
    std::string_view title;
    std::string_view icon;  // one emoji, shown before the title
    std::string_view about;
    std::span<const CardField> fields;  // in input order
    float width = 0.0f;
};

// The 13 card kinds in the order every listing uses. Read-only, constant-initialised.
extern const std::array<CardKind, 13> CARD_KINDS;

// The kind that a free word names, or null. The word is trimmed, lower-cased, and its spaces and
// "-" become "_" ("Lower Third", "lower-third"); a few aliases ("name title", "outro", "math")
// then map to their kind's key, and only an exact key matches.
const CardKind* card_kind(std::string_view word);

// The kind a stored card is shown, edited and rendered as: the kind its template names, else html.
const CardKind& stored_card_kind(const Card& card);

// A new animated card of the kind that `word` names, holding every non-empty default of the kind
// and stored under the kind's own key; none when the word names no kind.
std::optional<Card> new_card(std::string_view word);

// A new card item `width` wide until its first render measures it: 0.55 × as high, frames −1
// (not known yet), at the frame rate every card renders at.
Web new_card_web(Card card, float width);

}  // namespace tav
