#pragma once

#include <nlohmann/json.hpp>

namespace tav {

// The static tables that the listing tools show agents, one JSON array each, rows in table order.

// One object per card kind: "fields" (one {"example", "hint", "key", "kind", "label"} per field,
// in input order; a field without hint or example gives the empty text), "name" (the title),
// "template" (the key), "what" (the about text) and "width" (the default width; null when not
// finite).
nlohmann::json card_kind_listing();

}  // namespace tav
