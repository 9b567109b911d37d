#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tav {

// A family of the web-font catalogue and its category's display name.
struct WebFont {
    std::string family;
    std::string category;
    friend bool operator==(const WebFont&, const WebFont&) = default;
};

// One element of the catalogue's "familyMetadataList": an object with a text "family" gives a
// font; its "category" text, lower-cased in ASCII, maps to "Serif", "Display", "Monospace",
// "Sans serif" ("sans-serif" or "sans serif") or "Handwriting", any other text staying lower
// case; a missing, empty or non-text category is "Other". Anything else gives none.
std::optional<WebFont> font_catalog_entry(const nlohmann::json& element);

// The fonts of a family list, in its order (nothing sorted or made unique).
std::vector<WebFont> catalog_families(std::span<const nlohmann::json> elements);

// The web-font catalogue. The copy cached in the fonts folder as "google-catalog.json" serves for
// good; without it the service is asked, and an answer is cached only when it holds a family list.
// Empty when there is no catalogue to be had.
std::vector<WebFont> web_font_catalog();

}  // namespace tav
