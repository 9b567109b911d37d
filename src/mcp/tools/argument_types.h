#pragma once

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tav {

// A tool call's arguments checked against the tool's input schema, before its handler reads them.
// The schema is read as a subset of JSON Schema: "type" (a name or a list of names), "anyOf" (a
// list of alternatives, the first whose type takes the value is the one checked), "enum",
// "minimum", "maximum", "items" and "properties". Arguments the schema doesn't name, and
// arguments that are not an object, are passed over.
//
// A value is taken as meant where that is plain: a number or true/false written as text where
// the schema takes a number, a whole number or a boolean (a property that takes text keeps its
// text), and a whole number written with a fraction (2.0) where it takes a whole number.
// The answer is none when the arguments are taken as given, else the arguments with those values
// converted. A value of another type, a word outside the "enum", or a number outside the bounds
// is refused with a sentence naming the field by its path ("camera.zoom must be a number.",
// "bullets[1] must be text."); bounds are compared as the handlers read numbers, as 32-bit
// floats, and whole numbers exactly.
std::expected<std::optional<nlohmann::json>, std::string> checked_arguments(
    const nlohmann::json& schema, const nlohmann::json& args);

}  // namespace tav
