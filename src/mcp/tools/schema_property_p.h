#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "model/setting_limits.h"

namespace tav {

// One property of an input schema: {"type": type}, with "description" only when `description`
// is not empty.
nlohmann::json schema_property(std::string_view type, std::string_view description = {});

// The same with "enum" holding `values` as given (arrays keep their order).
nlohmann::json enum_property(std::string_view type, nlohmann::json values,
                             std::string_view description = {});

// A "number" property with "minimum" and "maximum" from `range`, each written as the shortest
// decimal that reads back as the same float (0.05, not 0.0500000007), a whole one as an integer.
nlohmann::json number_property(NumberRange range, std::string_view description = {});

// The same as an "integer" property: a count, whole ends only.
nlohmann::json integer_property(NumberRange range, std::string_view description = {});

// An item's place in the play order: an "integer" with "minimum" 0.
nlohmann::json index_property(std::string_view description = {});

// A colour: a text ("#rrggbb" or a board's name) or [r, g, b] channels of 0-255.
nlohmann::json colour_property(std::string_view description = {});

// The property taking null as well, where null clears the setting: its "type" becomes
// [type, "null"].
nlohmann::json or_null(nlohmann::json property);

}  // namespace tav
