#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// One tool of the catalogue. `required` holds the required property names in order, unused
// places empty; `properties` builds the tool's own property schemas, null for a tool without
// arguments; `item_properties` merges the common item properties in.
struct ToolRow {
    std::string_view name;
    std::string_view description;
    std::array<std::string_view, 2> required;
    bool item_properties = false;
    nlohmann::json (*properties)() = nullptr;
};

// The 41 tools in the order of tools/list. Read-only, constant-initialised.
extern const std::array<ToolRow, 41> TOOL_TABLE;

}  // namespace tav
