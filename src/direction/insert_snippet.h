#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "model/measure.h"
#include "model/project.h"

namespace tav {

// The new items' indices in the project's item list, first included and end excluded; empty when
// the moment built no item.
struct SnippetRange {
    std::size_t first = 0;
    std::size_t end = 0;
    friend bool operator==(const SnippetRange&, const SnippetRange&) = default;
};

// "No snippet called '{key}'. Options: " and the moments' keys in table order, joined by ", ".
std::string unknown_snippet_message(std::string_view key);

// Adds the moment `key` as one new shot: built from `values` (missing fields take their defaults)
// in the board's most used text font, fitted to the shape, placed 320 right of the board's
// content (centred when the board is empty), timed and framed; each line of its voice goes with
// the item that shows its words. An unknown key is the only error and changes nothing; a moment
// that builds no item adds nothing.
std::expected<SnippetRange, std::string> insert_snippet(
    Project& project, std::string_view key, const std::map<std::string, std::string>& values,
    const ItemMeasure& measure);

}  // namespace tav
