#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/enum_words.h"

namespace tav {

// The JSON values of the agent server's replies and schemas. Objects are nlohmann `json`, whose
// keys are kept and written in ascending byte order. A 32-bit float goes in widened to a double
// without rounding (1.1 is written 1.100000023841858); a value that is not finite becomes null.

// The value as text: compact (indent -1) or indented by `indent` spaces; bytes that are not UTF-8
// are written as U+FFFD instead of failing.
std::string dump_json(const nlohmann::json& value, int indent = -1);

// A 32-bit float widened to 64 bits, or null when it is not finite.
nlohmann::json json_number(float value);

nlohmann::json json_text(std::string_view text);
// Null, or the text as a string.
nlohmann::json json_optional_text(const std::optional<std::string>& text);
// Null, or the path as a string.
nlohmann::json json_optional_path(const std::optional<std::filesystem::path>& path);
// An array of strings in the same order.
nlohmann::json json_string_array(std::span<const std::string> texts);
nlohmann::json json_string_array(std::span<const std::string_view> texts);
nlohmann::json json_string_array(std::initializer_list<std::string_view> texts);
// An array of unsigned whole numbers in the same order.
nlohmann::json json_index_array(std::span<const std::size_t> indexes);
// [x, y], a value that is not finite written null.
nlohmann::json json_point(float x, float y);

// The object {"key", "label"} of one choice.
nlohmann::json hand_look_option(std::string_view key, std::string_view label);
// An array of {"key", "label"} objects in the same order.
nlohmann::json json_word_options(std::span<const WordOption> options);
// The 55 recommended fonts as {"family", "style"} objects, in table order.
nlohmann::json recommended_font_list();

}  // namespace tav
