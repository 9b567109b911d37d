/*
 * Turns field values given as arbitrary JSON into the plain text that cards, snippets and
 * templates hold, and finds those values in a call's arguments. field_value_text and line_text
 * call each other: the first spreads a value over lines, the second flattens one array element
 * into a row. A field may stand inside "fields" or at the top level; given_field_value prefers the
 * inner one, while card_fields lets the top-level one win.
 */
#include "mcp/tools/fields.h"

#include <algorithm>

#include "mcp/tools/json_values.h"

namespace tav {

using nlohmann::json;

namespace {

// The text of a value inside an array: a row of cells, or the values of an object.
std::string line_text(const json& element) {
    std::string line;
    // Each cell goes through field_value_text, so [["a", 1], ["b", 2]] becomes the two lines "a |
    // 1" and "b | 2".
    if (element.is_array()) {
        for (std::size_t i = 0; i < element.size(); ++i) {
            if (i > 0) line += " | ";
            line += field_value_text(element[i]);
        }
        return line;
    }
    if (element.is_object()) {
        bool first = true;
        for (const auto& [key, value] : element.items()) {
            if (!first) line += ", ";
            first = false;
            line += field_value_text(value);
        }
        return line;
    }
    // Neither an array nor an object gets this far, so the call does not come back to line_text
    // and the recursion ends.
    return field_value_text(element);
}

}  // namespace

std::string field_value_text(const json& value) {
    switch (value.type()) {
        // Kept apart from the default case, which would give the JSON text of null instead of an
        // empty text.
        case json::value_t::null:
        case json::value_t::discarded:
            return {};
        // Taken raw, without the quotes and escapes that its JSON text would carry.
        case json::value_t::string:
            return value.get<std::string>();
        case json::value_t::array: {
            std::string text;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) text += '\n';
                text += line_text(value[i]);
            }
            return text;
        }
        case json::value_t::object: {
            std::string text;
            bool first = true;
            // Unlike an object inside an array, a top-level one keeps its keys: {"b": 2, "a": 1}
            // gives the lines "a, 1" and "b, 2".
            for (const auto& [key, entry] : value.items()) {
                if (!first) text += '\n';
                first = false;
                text += key;
                text += ", ";
                text += field_value_text(entry);
            }
            return text;
        }
        default:
            return dump_json(value);
    }
}

// The pointer leads into args and is good only while args lives unchanged. A key holding JSON null
// still gives a non-null pointer, so it counts as given.
const json* given_field_value(const json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    const auto fields = args.find("fields");
    if (fields != args.end() && fields->is_object()) {
        const auto inside = fields->find(key);
        if (inside != fields->end()) return &*inside;
    }
    const auto top = args.find(key);
    return top == args.end() ? nullptr : &*top;
}

void card_fields(Card& card, std::span<const CardField> fields, const json& args) {
    if (!args.is_object()) return;
    auto is_field = [fields](std::string_view key) {
        return std::ranges::any_of(fields,
                                   [key](const CardField& field) { return field.key == key; });
    };
    const auto given = args.find("fields");
    if (given != args.end() && given->is_object()) {
        for (const auto& [key, value] : given->items()) {
            if (is_field(key)) card.fields[key] = field_value_text(value);
        }
    }
    // Runs after the "fields" pass so that it can overwrite it: a title "A" inside "fields" and
    // "B" at the top level leaves "B".
    for (const CardField& field : fields) {
        const auto top = args.find(field.key);
        if (top != args.end()) card.fields[std::string(field.key)] = field_value_text(*top);
    }
}

json field_kind_value(const FieldInput& input) {
    switch (input.kind) {
        case FieldInput::Kind::Line:
            return "text";
        case FieldInput::Kind::Lines:
            return "lines";
        case FieldInput::Kind::Code:
            return "code";
        case FieldInput::Kind::Choice:
            return {{"one_of", json_string_array(input.choices)}};
    }
    // Reached only by a kind outside the enumerators handled above.
    return "text";
}

}  // namespace tav
