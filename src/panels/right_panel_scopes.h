#pragma once

namespace tav {

// The right panel's scroll area, and the ID scopes of its two pages inside it: named apart from
// the panel so that each page can reach its own scope.
inline constexpr const char* right_panel_scroll = "right_panel_scroll";
inline constexpr const char* item_inspector_scope = "item_inspector_page";
inline constexpr const char* settings_page_scope = "settings_page";

}  // namespace tav
