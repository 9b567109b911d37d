#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "library/library_item.h"

namespace tav {

// The 108 built-in drawings in catalogue order (the order users see): the 21 classic drawings,
// then each category's drawings in category order. Built completely by the first call, from any
// thread (others wait for it), and read without locks from then on; it lives as long as the
// program.
std::span<const LibraryItem> drawing_library();

// The drawing with exactly this name (the painter's lookup), or none.
const LibraryItem* find_drawing(std::string_view name);

// Whether the names are equal when the letters A to Z count as a to z.
bool same_name_ignoring_case(std::string_view a, std::string_view b);

// The first drawing whose name matches ignoring ASCII letter case, or the error "No drawing
// called '{name}'. Options: {every name in catalogue order, joined by ", "}".
std::expected<const LibraryItem*, std::string> drawing_named(std::string_view name);

}  // namespace tav
