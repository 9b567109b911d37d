/*
 * Narrows the JSON arguments of a tool call to the types its handler works with. The readers that
 * take a key look it up through arg_value and then apply their own type test, so a missing key and
 * a wrong type end in the same empty result. Colours are the exception: arg_color separates a
 * missing key from an unreadable value, and turns the latter into a message.
 */
#include "mcp/tools/arguments.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ranges>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

namespace {

std::optional<uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// Reads six characters without a length check, so the caller must pass at least that many.
// "1aff00" gives 1 * 16 + 10 = 26, then 255 and 0.
std::optional<Rgb> hex_colour(std::string_view digits) {
    uint8_t channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<uint8_t> high = hex_digit(digits[2 * i]);
        const std::optional<uint8_t> low = hex_digit(digits[2 * i + 1]);
        if (!high || !low) return std::nullopt;
        channels[i] = static_cast<uint8_t>(*high * 16 + *low);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

constexpr uint64_t largest_channel = 255;

}  // namespace

// The pointer leads into `args` and holds only while that object lives unchanged. A key holding
// JSON null gives a pointer to that null value, not nullptr.
const json* arg_value(const json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    const auto found = args.find(key);
    return found == args.end() ? nullptr : &*found;
}

std::optional<float> json_float(const json& value) {
    if (!value.is_number()) return std::nullopt;
    const float narrowed = static_cast<float>(value.get<double>());
    if (!std::isfinite(narrowed)) return std::nullopt;
    return narrowed;
}

std::optional<std::string> arg_string(const json& args, std::string_view key) {
    const json* value = arg_value(args, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<float> arg_number(const json& args, std::string_view key) {
    const json* value = arg_value(args, key);
    if (value == nullptr) return std::nullopt;
    return json_float(*value);
}

std::optional<std::size_t> arg_index(const json& args, std::string_view key) {
    const json* value = arg_value(args, key);
    if (value == nullptr) return std::nullopt;
    // The parser stores non-negative whole numbers as unsigned; a value built in code from a
    // signed int takes the branch below.
    if (value->is_number_unsigned()) {
        const uint64_t index = value->get<uint64_t>();
        // Matters where std::size_t is narrower than 64 bits: the index is refused there instead
        // of being cut short.
        if (index > std::numeric_limits<std::size_t>::max()) return std::nullopt;
        return static_cast<std::size_t>(index);
    }
    if (value->is_number_integer() && value->get<int64_t>() >= 0) {
        return static_cast<std::size_t>(value->get<int64_t>());
    }
    return std::nullopt;
}

std::string required_text(const json& args, std::string_view key) {
    return arg_string(args, key).value_or(std::string());
}

// Relies on the check made before the handler runs: without it, a missing or negative index would
// quietly read as 0 and name the first item.
std::size_t required_index(const json& args, std::string_view key) {
    return arg_index(args, key).value_or(0);
}

std::optional<Rgb> parse_color_value(const json& value) {
    if (value.is_array()) {
        if (value.size() != 3) return std::nullopt;
        uint8_t channels[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const json& channel = value[i];
            // Compared at full width before the narrowing below, which would turn 256 into 0. The
            // unsigned test also refuses 255.0 and -1.
            if (!channel.is_number_unsigned() || channel.get<uint64_t>() > largest_channel) {
                return std::nullopt;
            }
            channels[i] = static_cast<uint8_t>(channel.get<uint64_t>());
        }
        return Rgb{channels[0], channels[1], channels[2]};
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // For "##1aff00" this is 2, leaving six digits. Text of nothing but "#", or empty text, gives
    // npos, which substr would throw on, so an empty view stands in for it.
    const std::size_t first = text.find_first_not_of('#');
    const std::string_view digits =
        first == std::string::npos ? std::string_view() : std::string_view(text).substr(first);
    // Six characters left are read as hex and nothing else: "zzzzzz" gives none without a look at
    // the board names. Any other length goes to the names, with the text's leading "#" still on
    // it.
    if (digits.size() == 6) return hex_colour(digits);
    if (const BoardPreset* preset = board_preset_named(text)) return preset->color;
    return std::nullopt;
}

std::expected<std::optional<Rgb>, std::string> arg_color(const json& args, std::string_view key) {
    const json* value = arg_value(args, key);
    // A missing key is a success without a colour. A key holding JSON null is present, so it goes
    // on to the failure below.
    if (!value) return std::nullopt;
    if (const std::optional<Rgb> colour = parse_color_value(*value)) return colour;
    return std::unexpected(fmt::format(
        "{} must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name ({}).", key,
        fmt::join(BOARD_PRESETS | std::views::transform(&BoardPreset::name), ", ")));
}

// The two halves fall back separately: [0.5, "x"] gives {0.5, 0.08}, while [0.5] alone gives the
// default for both.
Vec2 hand_photo_tip(const json& value) {
    if (!value.is_array() || value.size() != 2) return {default_hand_tip, default_hand_tip};
    return {json_float(value[0]).value_or(default_hand_tip),
            json_float(value[1]).value_or(default_hand_tip)};
}

std::string picture_error_message(std::string_view decoder_error) {
    return fmt::format("Can't open the picture: {}", decoder_error);
}

}  // namespace tav
