#pragma once

#include <concepts>
#include <map>
#include <ranges>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cards/card_kinds.h"
#include "model/project.h"

namespace tav {

// The field values of cards, snippets and video templates as agents give them.

// Field values by key, sorted by key: what a card holds and what the snippet and template
// builders take.
using FieldTexts = std::map<std::string, std::string>;

// The plain text of a field value given as any JSON value: null is empty, a string itself, a
// number or a boolean its JSON text (3, 2.5, true). An array gives one line per element, joined
// by line breaks: an array element its cells joined by " | ", an object element the texts of its
// values in ascending key order joined by ", " (keys dropped), any other element its own text.
// An object gives one line "key, text" per entry in ascending key order.
std::string field_value_text(const nlohmann::json& value);

// A field row of a snippet or a video template: a key and an example, the text a field without a
// value takes. Card kinds' rows call the example `default_value`.
template <class Field>
concept ExampleFieldRow = requires(const Field& field) {
    { field.key } -> std::convertible_to<std::string_view>;
}
&&(
    requires(const Field& field) {
        { field.example } -> std::convertible_to<std::string_view>;
    } ||
    requires(const Field& field) {
        { field.default_value } -> std::convertible_to<std::string_view>;
    });

template <ExampleFieldRow Field>
std::string_view field_example(const Field& field) {
    if constexpr (requires { field.example; }) {
        return field.example;
    } else {
        return field.default_value;
    }
}

// The value given for the field `key`: the entry of the "fields" argument when that is an object
// holding the key, else the top-level argument, else null (the pointer).
const nlohmann::json* given_field_value(const nlohmann::json& args, std::string_view key);

// The values of a snippet's or a template's fields: every field maps to the text of its given
// value (any JSON value; null and "" give an empty text, which leaves that part out), and a field
// without a value to its example, so a call that names one field keeps the others' examples. No
// fields give an empty map.
template <std::ranges::input_range Fields>
requires ExampleFieldRow<std::ranges::range_value_t<Fields>> FieldTexts
template_fields(const nlohmann::json& args, const Fields& fields) {
    using Field = std::ranges::range_value_t<Fields>;
    FieldTexts values;
    for (const Field& field : fields) {
        const nlohmann::json* given =
            args.is_object() ? given_field_value(args, field.key) : nullptr;
        values[std::string(field.key)] =
            given ? field_value_text(*given) : std::string(field_example(field));
    }
    return values;
}

// Writes a card tool's field values into the card: first each entry of an object "fields" whose
// key is one of the kind's fields (in ascending key order), then each of the kind's fields given
// as a top-level argument (in the kind's order), so a top-level value wins. Other keys are passed
// over; fields that neither gives keep their value.
void card_fields(Card& card, std::span<const CardField> fields, const nlohmann::json& args);

// How a field is typed in, as the listings show it: "text", "lines", "code", or
// {"one_of": [the options in order]}.
nlohmann::json field_kind_value(const FieldInput& input);

}  // namespace tav
