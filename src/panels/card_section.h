#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

inline constexpr std::string_view cards_section_title = "Cards";

// The add panel's "Cards" section: its header and, while open, the kind buttons (a click puts the
// kind's key into `chosen`) and the card engine's line.
void cards_section(std::optional<std::string>& chosen, EditorApp& app, GuiCtx& ctx);

// The thirteen kind buttons, two per row.
void card_kind_grid(std::optional<std::string>& chosen);

// The spinner row while the card engine downloads.
void card_engine_progress(GuiCtx& ctx);

}  // namespace tav
