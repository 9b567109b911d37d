#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "model/enums.h"

namespace tav {

// Every shape in the enum's order: what "all" asks for, and the order lists of shapes name them in.
inline constexpr std::array<Shape, enum_count<Shape>> all_shapes{Shape::Wide, Shape::Tall,
                                                                 Shape::Square};

// A shape named by a user's word ("portrait", "16:9", ...), after trimming and lower-casing.
std::optional<Shape> parse_shape_word(std::string_view word);

// parse_shape_word, with "Unknown shape '{word}'. Use wide, tall or square." for a word it doesn't
// know.
std::expected<Shape, std::string> read_shape_word(std::string_view word);

// The word job records, arguments and output names write for a shape: "wide", "tall", "square".
std::string_view shape_word(Shape shape);

}  // namespace tav
