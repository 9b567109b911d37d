#pragma once

#include <optional>
#include <string_view>

#include "model/enums.h"

namespace tav {

// A shape named by a user's word ("portrait", "16:9", ...), after trimming and lower-casing.
std::optional<Shape> parse_shape_word(std::string_view word);

// The word job records, arguments and output names write for a shape: "wide", "tall", "square".
std::string_view shape_word(Shape shape);

}  // namespace tav
