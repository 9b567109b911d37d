/*
 * Builds the JSON values that replies and schemas are made of, and turns a finished value into
 * text through append_json. An absent optional or a float that is not finite becomes null, so a
 * key can stay in its object when there is no value for it. Text is copied into the JSON, so a
 * caller's views need to last only for the call.
 */
#include "mcp/tools/json_values.h"

#include <cmath>

#include "mcp/protocol/json_writer.h"

namespace tav {

using nlohmann::json;

std::string dump_json(const json& value, int indent) {
    std::string text;
    append_json(text, value, indent);
    return text;
}

json json_number(float value) {
    if (!std::isfinite(value)) return nullptr;
    return static_cast<double>(value);
}

json json_text(std::string_view text) {
    return std::string(text);
}

json json_optional_text(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

json json_optional_path(const std::optional<std::filesystem::path>& path) {
    if (!path) return nullptr;
    return path->string();
}

json json_string_array(std::span<const std::string> texts) {
    json array = json::array();
    for (const std::string& text : texts)
        array.push_back(text);
    return array;
}

json json_string_array(std::span<const std::string_view> texts) {
    json array = json::array();
    for (const std::string_view text : texts)
        array.push_back(std::string(text));
    return array;
}

json json_string_array(std::initializer_list<std::string_view> texts) {
    // The span picks the string_view overload above; handing on the list itself would call this
    // function again without end.
    return json_string_array(std::span(texts.begin(), texts.size()));
}

json json_index_array(std::span<const std::size_t> indexes) {
    json array = json::array();
    for (const std::size_t index : indexes)
        array.push_back(static_cast<std::uint64_t>(index));
    return array;
}

json json_point(float x, float y) {
    // A point keeps two entries whatever its values: (1.5, NaN) gives [1.5, null].
    return json::array({json_number(x), json_number(y)});
}

json hand_look_option(std::string_view key, std::string_view label) {
    // nlohmann json reads a brace list made only of pairs that start with a string as an object,
    // not as an array of arrays.
    return {{"key", std::string(key)}, {"label", std::string(label)}};
}

json json_word_options(std::span<const WordOption> options) {
    json array = json::array();
    for (const WordOption& option : options)
        array.push_back(hand_look_option(option.key, option.label));
    return array;
}

json recommended_font_list() {
    json array = json::array();
    for (const RecommendedFont& font : RECOMMENDED_FONTS)
        array.push_back({{"family", std::string(font.family)}, {"style", std::string(font.style)}});
    return array;
}

}  // namespace tav
