#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// One property of an input schema: {"type": type}, with "description" only when `description`
// is not empty.
nlohmann::json schema_property(std::string_view type, std::string_view description = {});

// The same with "enum" holding `values` as given (arrays keep their order).
nlohmann::json enum_property(std::string_view type, nlohmann::json values,
                             std::string_view description = {});

// The word of each of all_shapes, in order, as an array.
nlohmann::json shape_words();

}  // namespace tav
