#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tav::testing {

// The eight keys a project text must have, with the values of a new project.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> required_entries{{
    {"elements", "[]"},
    {"background", "[255, 255, 255]"},
    {"hand", "\"Marker\""},
    {"skin", "[240, 200, 170]"},
    {"music_volume", "0.6"},
    {"zoom_out_at_end", "true"},
    {"end_hold_secs", "2.0"},
    {"next_id", "1"},
}};

// A project text of the required keys, one entry a line, with `key` first, on line 2, holding
// `value`. An error in `value` is at line 2, its column counted from the line's start, which is
// the key in quotation marks, a colon and a space.
inline std::string document_with(std::string_view key, std::string_view value) {
    std::string text = "{\n\"" + std::string(key) + "\": " + std::string(value);
    for (const auto& [k, v] : required_entries) {
        if (k != key) text += ",\n\"" + std::string(k) + "\": " + std::string(v);
    }
    return text + "\n}";
}

// A project text whose `elements` holds one item, alone on line 3.
inline std::string document_with_item(std::string_view item) {
    return document_with("elements", "[\n" + std::string(item) + "\n]");
}

}  // namespace tav::testing
