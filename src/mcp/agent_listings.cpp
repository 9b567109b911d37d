/*
 * Turns the CARD_KINDS table into JSON for agents, one object per kind with its fields nested
 * inside. Text is copied into strings, so the result does not depend on the table's storage.
 */
#include "mcp/agent_listings.h"

#include <string>

#include "cards/card_kinds.h"
#include "mcp/catalogue/fields.h"
#include "mcp/catalogue/json_values.h"

namespace tav {

using nlohmann::json;

namespace {

json card_field_entry(const CardField& field) {
    return {
        {"example", std::string(field.default_value)},
        {"hint", std::string(field.hint)},
        {"key", std::string(field.key)},
        {"kind", field_kind_value(field.input)},
        {"label", std::string(field.label)},
    };
}

}  // namespace

json card_kind_listing() {
    json kinds = json::array();
    for (const CardKind& kind : CARD_KINDS) {
        // Starting from an explicit array makes a kind without fields list [] instead of null.
        json fields = json::array();
        for (const CardField& field : kind.fields)
            fields.push_back(card_field_entry(field));
        kinds.push_back({
            {"fields", std::move(fields)},
            {"name", std::string(kind.title)},
            {"template", std::string(kind.key)},
            {"what", std::string(kind.about)},
            {"width", json_number(kind.width)},
        });
    }
    return kinds;
}

}  // namespace tav
