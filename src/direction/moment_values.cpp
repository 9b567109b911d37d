/*
 * Looks up a form field's text, preferring the given value to the form's default; the line reader
 * goes through the same lookup, so both follow one rule.
 */
#include "direction/moment_values.h"

#include "base/text_lines.h"
#include "model/text_wrap.h"
#include "platform/unicode.h"

namespace tav {

std::string card_field(const FieldValues& values, std::string_view key) {
    // A key given with blank text also returns here, which lets a default be cleared.
    if (const auto given = values.values.find(std::string(key)); given != values.values.end()) {
        return std::string(trim(given->second));
    }
    for (const CardField& field : values.fields) {
        if (field.key == key) return std::string(field.default_value);
    }
    return {};
}

std::vector<std::string> card_field_lines(const FieldValues& values, std::string_view key) {
    // Held in a local because the loop's views point into it.
    const std::string text = card_field(values, key);
    std::vector<std::string> lines;
    for (std::string_view line : text_lines(text)) {
        line = trim(line);
        if (!line.empty()) lines.emplace_back(line);
    }
    return lines;
}

}  // namespace tav
