/*
 * Turns the program's tables of models, hands, card kinds, snippets and templates into JSON arrays
 * for agents. Each listing walks its table once, in order, and copies the texts into strings that
 * the JSON owns. Both model listings start from model_entry, and cards, snippets and templates
 * share field_entries, so a key changed in a helper changes in each listing built on it.
 * snippet_listing does more than copy: it builds each snippet on a throwaway project and searches
 * the resulting layout tree for cards.
 */
#include "mcp/tools/agent_listings.h"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "ai/kept_device.h"
#include "ai/model_fit.h"
#include "cards/card_kinds.h"
#include "direction/moment_values.h"
#include "direction/snippet_table.h"
#include "direction/template_table.h"
#include "mcp/tools/fields.h"
#include "mcp/tools/json_values.h"
#include "model/project.h"
#include "render/gallery_hands.h"

namespace tav {

using nlohmann::json;

namespace {

json card_field_entry(const CardField& field) {
    // The braces make an object only because each element is a pair that starts with a string; one
    // element of another shape would turn the whole into an array.
    return {
        {"example", std::string(field.default_value)},
        {"hint", std::string(field.hint)},
        {"key", std::string(field.key)},
        {"kind", field_kind_value(field.input)},
        {"label", std::string(field.label)},
    };
}

json field_entries(std::span<const CardField> fields) {
    // Explicitly an array: a default json is null, and a kind without fields would then list null
    // instead of [].
    json entries = json::array();
    for (const CardField& field : fields)
        entries.push_back(card_field_entry(field));
    return entries;
}

// The keys that both model listings give.
json model_entry(const AiModel& model, const DeviceReport& report) {
    const ModelFit fit = model_fit(report, model);
    // The fit's level indexes MODEL_FIT_LABELS directly, so the labels must keep the order of the
    // level's enumerators, with one for each.
    return {
        {"commercial_use", model.commercial_use},
        {"fit", std::string(MODEL_FIT_LABELS[static_cast<std::size_t>(fit.level)])},
        {"id", std::string(model.id)},
        {"license", std::string(model.license)},
        {"name", std::string(model.title)},
        {"purpose", model.music ? "Music" : "Voice"},
        {"why", fit.message},
    };
}

}  // namespace

json model_listing(std::span<const AiModel> models, const DeviceReport& report) {
    json entries = json::array();
    for (const AiModel& model : models) {
        json entry = model_entry(model, report);
        entry["set_up_by_hand"] = !model.installable;
        entry["voices"] = json_string_array(model_voices(model.id));
        entries.push_back(std::move(entry));
    }
    return entries;
}

json model_check_listing(std::span<const AiModel> models, const DeviceReport& report) {
    json entries = json::array();
    for (const AiModel& model : models) {
        json entry = model_entry(model, report);
        // Asked inside the loop, so a slow check for one model holds back the whole listing.
        entry["installed"] = kept_model_installed(model.id);
        entry["note"] = std::string(model.note);
        entries.push_back(std::move(entry));
    }
    return entries;
}

json gallery_hand_listing() {
    json entries = json::array();
    for (const HandAsset& hand : gallery_hands()) {
        entries.push_back({
            {"credit", std::string(hand.credit)},
            {"id", std::string(hand.id)},
            {"name", std::string(hand.label)},
        });
    }
    return entries;
}

json card_kind_listing() {
    json kinds = json::array();
    for (const CardKind& kind : CARD_KINDS) {
        kinds.push_back({
            {"fields", field_entries(kind.fields)},
            {"name", std::string(kind.title)},
            {"template", std::string(kind.key)},
            {"what", std::string(kind.about)},
            {"width", json_number(kind.width)},
        });
    }
    return kinds;
}

// Filling "uses_cards" builds every snippet in the table once, so this costs more than the
// listings that only copy rows.
json snippet_listing() {
    json entries = json::array();
    for (const Snippet& snippet : SNIPPETS) {
        entries.push_back({
            {"fields", field_entries(snippet.fields)},
            {"name", std::string(snippet.title)},
            {"role", std::string(snippet.role)},
            {"snippet", std::string(snippet.key)},
            {"uses_cards", snippet_uses_cards(snippet.key)},
            {"what", std::string(snippet.description)},
        });
    }
    return entries;
}

json template_listing() {
    json entries = json::array();
    for (const VideoTemplate& video : VIDEO_TEMPLATES) {
        entries.push_back({
            {"fields", field_entries(video.fields)},
            {"name", std::string(video.title)},
            {"template", std::string(video.key)},
            {"what", std::string(video.description)},
        });
    }
    return entries;
}

// Rows and columns ask their children in order and stop at the first hit, while an item answers
// for itself. A column of a text and a row holding a card gives false for the text, then true
// through the row. An empty row or column gives false.
bool layout_has_card(const LayoutNode& node) {
    const auto any_card = [](const std::vector<LayoutNode>& children) {
        for (const LayoutNode& child : children)
            if (layout_has_card(child)) return true;
        return false;
    };
    // A card is an item whose element kind is Web; any other kind gives false.
    if (const auto* item = std::get_if<LayoutNode::Item>(&node.node))
        return std::holds_alternative<Web>(item->element.kind);
    if (const auto* row = std::get_if<LayoutNode::Row>(&node.node)) return any_card(row->children);
    // std::get throws when the node holds something other than a Column, so a further kind of node
    // needs its own test above this line.
    return any_card(std::get<LayoutNode::Column>(node.node).children);
}

bool snippet_uses_cards(std::string_view key) {
    const Snippet* snippet = find_snippet(key);
    if (snippet == nullptr) return false;
    // A scratch project hands out the ids; it and the tree are dropped unsaved.
    Project scratch = new_project();
    SnippetContext context{"Clean", scratch};
    // With no values given, the build rests on the fields' examples, so the answer describes that
    // build and not what other values might produce.
    return layout_has_card(snippet->build(context, FieldValues{{}, snippet->fields}));
}

}  // namespace tav
