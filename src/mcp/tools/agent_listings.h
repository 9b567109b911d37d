#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/device_report.h"
#include "ai/model_catalogue.h"
#include "direction/layout_tree.h"

namespace tav {

// The static tables that the listing tools show agents, one JSON array each, rows in table order.
// The option lists of reveals, emphasis and exits are json_word_options of model/enum_words.h's.

// One object per model, its fit judged against `report`: "commercial_use", "fit" (the level's
// label), "id", "license", "name" (the title), "purpose" ("Music" or "Voice"), "set_up_by_hand"
// (the program can't install it), "voices" (model_voices) and "why" (the fit's message).
nlohmann::json model_listing(std::span<const AiModel> models, const DeviceReport& report);

// The same rows without "set_up_by_hand" and "voices", with "installed" (kept_model_installed,
// which may run the private environment's check for each model once) and "note".
nlohmann::json model_check_listing(std::span<const AiModel> models, const DeviceReport& report);

// One {"credit", "id", "name"} per gallery hand picture, "photo-marker" first.
nlohmann::json gallery_hand_listing();

// One object per card kind: "fields" (one {"example", "hint", "key", "kind", "label"} per field,
// in input order; a field without hint or example gives the empty text), "name" (the title),
// "template" (the key), "what" (the about text) and "width" (the default width; null when not
// finite).
nlohmann::json card_kind_listing();

// One object per snippet: "fields" (as a card kind's), "name", "role", "snippet" (the key),
// "uses_cards" (snippet_uses_cards) and "what".
nlohmann::json snippet_listing();

// One object per video template: "fields" (as a card kind's), "name", "template" (the key) and
// "what".
nlohmann::json template_listing();

// Whether the tree holds a card item anywhere, searched depth first.
bool layout_has_card(const LayoutNode& node);

// Whether the snippet `key`, built from its examples on a scratch project, makes a card item;
// false for a key that names no snippet.
bool snippet_uses_cards(std::string_view key);

}  // namespace tav
