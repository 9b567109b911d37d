/*
 * Builds the argument properties of the card tools' input schemas. Each function returns a new
 * JSON object from property name to property schema and keeps no state, so the functions can be
 * called in any order. What is required can't be read from these objects, since they hold the
 * properties alone.
 */
#include "cards/card_kinds.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"

namespace tav {

using nlohmann::json;

json add_card_properties() {
    // Filled from CARD_KINDS in table order, so a kind added to the table is offered here without
    // an edit. The list holds the kinds' keys, not their aliases.
    json kinds = json::array();
    for (const CardKind& kind : CARD_KINDS)
        kinds.push_back(kind.key);
    // A brace list becomes a JSON object when all its entries are pairs that start with a string.
    // An entry of another shape would turn the whole value into an array.
    return {
        {"template", enum_property("string", std::move(kinds))},
        {"fields", schema_property("object",
                                   "Card content by field key (see list_cards). Strings, or arrays "
                                   "for lists and table rows.")},
        {"animate", schema_property("boolean",
                                    "true (default): the card animates itself. false: a still "
                                    "card brought in by the item's reveal.")},
        {"width", schema_property("number",
                                  "Layout width in board units (the frame is 1920 wide). Defaults "
                                  "suit each template.")},
        {"font",
         schema_property("string", "Font family; defaults to the project's main text font.")},
    };
}

// Neither is required alone: a style sheet can draw a card by itself.
json add_html_properties() {
    return {
        {"html", schema_property("string", "Body content, or a whole document.")},
        {"css", schema_property("string", "A style sheet for the card.")},
        {"animate", schema_property("boolean")},
        {"width", schema_property("number")},
        {"font", schema_property("string")},
    };
}

// The template is a plain string here: the handler also takes the kinds' aliases.
json update_card_properties() {
    // "html" and "css" stand beside "template" and "fields" because one tool updates cards of all
    // kinds.
    return {
        {"index", schema_property("integer")}, {"template", schema_property("string")},
        {"fields", schema_property("object")}, {"animate", schema_property("boolean")},
        {"width", schema_property("number")},  {"font", schema_property("string")},
        {"html", schema_property("string")},   {"css", schema_property("string")},
    };
}

json preview_card_properties() {
    return {
        {"index", schema_property("integer")},
        {"out", schema_property("string")},
        {"time", schema_property("number")},
    };
}

}  // namespace tav
