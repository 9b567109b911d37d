#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tav {

// The payload of tools/list: one entry per tool in the catalogue's fixed order (41 tools,
// create_project first, export_video last), each {"description", "inputSchema", "name"}. Built
// anew on every call: callers own an independent value. Objects keep their keys sorted.
nlohmann::json tool_catalogue();

// The input schema {"properties", "required", "type": "object"}. With `item_properties` the
// common item properties come first and a tool's own property of the same name replaces one;
// properties that are not an object leave the start object as it is.
nlohmann::json object_schema(const nlohmann::json& properties,
                             std::span<const std::string_view> required, bool item_properties);

struct ToolRow;

// The input schema of a row of tool_rows() (tool_table_p.h), as tools/list shows it; each is built
// once, and call_tool checks the call's arguments against it.
const nlohmann::json& row_input_schema(const ToolRow& row);

// The input schema of the tool named exactly `name`, or null when no tool has that name.
const nlohmann::json* tool_input_schema(std::string_view name);

// One catalogue entry.
nlohmann::json tool_entry(std::string_view name, std::string_view description,
                          nlohmann::json schema);

// The terminal's listing of a catalogue, one text per entry without its line break: the name
// padded with spaces to the longest name (10 when no entry has a text name), two spaces and the
// description's first sentence (up to the first ". ", trailing full stops removed).
std::vector<std::string> tool_list_lines(const nlohmann::json& catalogue);

}  // namespace tav
