#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// The readers of a tool call's arguments. The arguments are read as an object whose keys are
// compared byte for byte; a value that is not an object reads as one without keys. A missing
// value and a value of the wrong JSON type read alike as none: the handler chooses the default or
// its message. None of them fails, keeps state or changes the arguments; any thread may call them.

// A JSON number as a 32-bit float: taken as a 64-bit float, then rounded to the nearest 32-bit
// float. None for any other value, and for a number that gives no finite 32-bit float (1e39): an
// angle or a length that became infinite would turn into NaN or an endless video downstream.
std::optional<float> json_float(const nlohmann::json& value);

// The value under `key`, of any JSON type; null when it is missing.
const nlohmann::json* arg_value(const nlohmann::json& args, std::string_view key);

// The string under `key`, unchanged (an empty string gives an empty text).
std::optional<std::string> arg_string(const nlohmann::json& args, std::string_view key);

// The number under `key` as `json_float` reads it; a string of digits is no number.
std::optional<float> arg_number(const nlohmann::json& args, std::string_view key);

// An item index under `key`: a non-negative JSON integer. 2.0, -1 and "2" read as none.
std::optional<std::size_t> arg_index(const nlohmann::json& args, std::string_view key);

// A required argument, which call_tool checked before the handler ran (tool_table_p.h): the
// string, or the item index, under `key`.
std::string required_text(const nlohmann::json& args, std::string_view key);
std::size_t required_index(const nlohmann::json& args, std::string_view key);

// A colour given as "#rrggbb" (any number of leading "#", also none; either letter case), as a
// board preset name in any ASCII letter case (the whole text: "#paper" is none), or as an array
// of exactly three whole JSON numbers without sign, fraction or exponent. A channel above 255
// gives none (it is not wrapped).
std::optional<Rgb> parse_color_value(const nlohmann::json& value);

// The colour under `key` as parse_color_value reads it: none when the key is missing, and
// "{key} must be a colour: …" naming the forms it takes when the value reads as no colour.
std::expected<std::optional<Rgb>, std::string> arg_color(const nlohmann::json& args,
                                                         std::string_view key);

// The pen tip of a hand picture from an array of exactly two elements, each taken as
// `json_float` reads it, else 0.08; {0.08, 0.08} for any other value.
Vec2 hand_photo_tip(const nlohmann::json& value);
inline constexpr float default_hand_tip = 0.08f;

// "Can't open the picture: {}" with the picture decoder's description of what went wrong.
std::string picture_error_message(std::string_view decoder_error);

}  // namespace tav
