#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_kinds.h"
#include "model/project.h"

namespace tav {

// The values a person or an agent gave for a form, with the form's fields, whose defaults stand
// in for the values not given.
struct FieldValues {
    std::map<std::string, std::string> values;  // field key to text; foreign keys are never read
    std::span<const CardField> fields;          // in form order
};

// What new moment items are made for: every text and card gets `font`, and `project` hands out
// the ids and supplies the shape.
struct SnippetContext {
    std::string font;
    Project& project;
};

// A field's text: the given value trimmed (a blank one stays empty), else the field's default as
// stored, else empty.
std::string card_field(const FieldValues& values, std::string_view key);

// The field's text as its non-blank lines, each trimmed, in order.
std::vector<std::string> card_field_lines(const FieldValues& values, std::string_view key);

}  // namespace tav
