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

// A colour: a text ("#rrggbb" or a board's name) or [r, g, b] channels of 0-255.
nlohmann::json colour_property(std::string_view description = {});

// The property taking null as well, where null clears the setting: its "type" becomes
// [type, "null"].
nlohmann::json or_null(nlohmann::json property);

}  // namespace tav
