/*
 * Turns the rows of the tool table into JSON for agents and into text lines for the terminal. Each
 * row's own properties are merged with the shared item properties into one schema, and the results
 * are kept in a static list in table order. The catalogue, the lookup by name and the lookup by
 * row all read that list, so they can't disagree about a tool. The terminal listing works on any
 * catalogue value passed to it and tolerates entries with missing parts.
 */
#include "mcp/tools/tool_catalogue.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "mcp/tools/item_property_schema.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/tool_table_p.h"

namespace tav {

using nlohmann::json;

namespace {

// The width of the names column when no entry has a text name.
constexpr std::size_t default_name_width = 10;

// The text under `key` of an entry, or null when the entry holds no text there.
const std::string* text_at(const json& entry, const char* key) {
    // The pointer returned below refers to the string inside the entry, so it lasts only while the
    // entry lives unchanged.
    if (!entry.is_object()) return nullptr;
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? &found->get_ref<const std::string&>()
                                                      : nullptr;
}

std::string_view first_sentence(std::string_view description) {
    // With no ". " in the text, find gives npos and substr keeps everything. A dot inside a word
    // doesn't end the sentence: "save it to `path` (.tavrodoc). The open" is cut after the closing
    // bracket.
    std::string_view sentence = description.substr(0, description.find(". "));
    // Strips the last full stop when the whole description was kept, and the dots left over from
    // an ellipsis: "Wait... then" is cut to "Wait.." and ends as "Wait".
    while (sentence.ends_with('.'))
        sentence.remove_suffix(1);
    return sentence;
}

}  // namespace

json object_schema(const json& properties, std::span<const std::string_view> required,
                   bool item_properties) {
    json merged = item_properties ? item_property_schema() : json::object();
    // Both sides must be objects: assigning by name into an array, for one, would throw.
    if (properties.is_object() && merged.is_object()) {
        for (const auto& [name, schema] : properties.items())
            merged[name] = schema;
    }
    return {{"properties", std::move(merged)},
            {"required", json_string_array(required)},
            {"type", "object"}};
}

json tool_entry(std::string_view name, std::string_view description, json schema) {
    // The JSON value stores its own copies of the name and description, so the entry doesn't
    // depend on the views passed in.
    return {{"description", description}, {"inputSchema", std::move(schema)}, {"name", name}};
}

// The row must be a reference into tool_rows() itself, because its schema is found by its address;
// a copy of a row would give a meaningless index. The returned reference stays valid until the
// program's statics are destroyed, as the list never changes after it is built.
const json& row_input_schema(const ToolRow& row) {
    // Rows are constant, so each schema is built once, on the first call that needs one.
    static const std::vector<json> schemas = [] {
        std::vector<json> built;
        for (const ToolRow& tool : tool_rows()) {
            std::array<std::string_view, most_required_arguments> names;
            std::size_t count = 0;
            for (const RequiredArgument& argument : tool.required) {
                // The first empty name ends the list, so a row must fill its required arguments
                // from the front; one placed after a gap would be dropped from the schema.
                if (argument.name.empty()) break;
                names[count++] = argument.name;
            }
            // Covers only the filled part of the array, otherwise the unused slots would appear as
            // empty required names.
            const std::span<const std::string_view> required(names.data(), count);
            // A row without a properties function takes no arguments of its own and starts from an
            // empty object.
            const json properties = tool.properties ? tool.properties() : json::object();
            // Pushed in table order, which the index computed at the end of this function relies
            // on.
            built.push_back(object_schema(properties, required, tool.item_properties));
        }
        return built;
    }();
    // The distance from the first row is the index: open_project is the second row, so it gives 1
    // and schemas[1].
    return schemas[static_cast<std::size_t>(&row - tool_rows().data())];
}

const json* tool_input_schema(std::string_view name) {
    const std::span<const ToolRow> rows = tool_rows();
    // The match is exact, including letter case, and the first row found wins, so names in the
    // table must be unique for each tool to be reachable.
    const auto found = std::ranges::find(rows, name, &ToolRow::name);
    return found == rows.end() ? nullptr : &row_input_schema(*found);
}

json tool_catalogue() {
    json catalogue = json::array();
    const std::span<const ToolRow> rows = tool_rows();
    // The JSON type has no reserve of its own, so the underlying array is reached to allocate once
    // for all rows.
    catalogue.get_ref<json::array_t&>().reserve(rows.size());
    for (const ToolRow& tool : rows)
        catalogue.push_back(tool_entry(tool.name, tool.description, row_input_schema(tool)));
    return catalogue;
}

std::vector<std::string> tool_list_lines(const json& catalogue) {
    if (!catalogue.is_array()) return {};
    // Kept optional to tell "no entry has a text name" from "the longest name is empty": the first
    // pads to 10, the second to 0.
    std::optional<std::size_t> width;
    for (const json& entry : catalogue) {
        if (const std::string* name = text_at(entry, "name")) {
            // Length is counted in bytes, which equals columns only for plain ASCII names.
            width = std::max(width.value_or(0), name->size());
        }
    }

    // The widest name has to be known before the first line is written, hence the separate pass.
    // With "add_text" (8) and "create_project" (14) the width is 14, so "add_text" gets 6 spaces
    // and then the 2 that part the columns.
    const std::size_t padded = width.value_or(default_name_width);
    std::vector<std::string> lines;
    for (const json& entry : catalogue) {
        const std::string* name = text_at(entry, "name");
        const std::string* description = text_at(entry, "description");
        // An entry without a text name still gives a line, with blanks in the name column, so
        // lines and entries stay matched one to one.
        std::string line = name ? *name : std::string();
        if (line.size() < padded) line.resize(padded, ' ');
        line += "  ";
        if (description) line += first_sentence(*description);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tav
