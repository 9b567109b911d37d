#pragma once

#include <algorithm>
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

// The values of a snippet's or a template's fields. With none of them given every field takes its
// example, so the call makes the example. Otherwise every given field maps to the text of its
// value (any JSON value; null and "" give an empty text) and every other field to empty text: a
// field left out leaves out its part, never bringing in the example's words. No fields give an
// empty map.
template <std::ranges::input_range Fields>
requires ExampleFieldRow<std::ranges::range_value_t<Fields>> FieldTexts
template_fields(const nlohmann::json& args, const Fields& fields) {
    using Field = std::ranges::range_value_t<Fields>;
    const bool any_given = std::ranges::any_of(
        fields, [&args](const Field& field) { return given_field_value(args, field.key); });
    FieldTexts values;
    for (const Field& field : fields) {
        const nlohmann::json* given = given_field_value(args, field.key);
        values[std::string(field.key)] = given       ? field_value_text(*given)
                                         : any_given ? std::string()
                                                     : std::string(field_example(field));
    }
    return values;
}

// What a call that gave some of the fields left out: `Left out, as no value was given: "Label"
// (key), ... Give those fields to add them.` over the fields not given whose example would have
// added a part, in form order. Empty when no field was given (the example is made) or none such
// was left out.
template <std::ranges::input_range Fields>
requires ExampleFieldRow<std::ranges::range_value_t<Fields>> std::string left_out_note(
    const nlohmann::json& args, const Fields& fields) {
    using Field = std::ranges::range_value_t<Fields>;
    std::string parts;
    bool any_given = false;
    for (const Field& field : fields) {
        if (given_field_value(args, field.key)) {
            any_given = true;
        } else if (!field_example(field).empty()) {
            if (!parts.empty()) parts += ", ";
            parts += "\"" + std::string(field.label) + "\" (" + std::string(field.key) + ")";
        }
    }
    if (!any_given || parts.empty()) return {};
    return "Left out, as no value was given: " + parts + ". Give those fields to add them.";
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
