#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "library/library_item.h"
#include "model/project.h"

namespace tav {

// The add panel's drawing library, from the current cursor down to the panel's bottom: the search
// field, the category chips and the tile list, which scrolls. A tile click puts its drawing's
// name into `chosen`.
void drawing_library_part(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& chosen);

// The category row, wrapping; a click sets `category`.
void category_chips(std::string& category);

// The tiles, or "No drawings match.", then the tip, inside the list's scroll area.
void drawing_list(GuiCtx& ctx, std::span<const LibraryItem* const> items, Rgb board, Rgb ink,
                  std::optional<std::string>& chosen);

// The tile grid alone, two per row; only the tiles the scroll area shows are painted.
void drawing_tiles(GuiCtx& ctx, std::span<const LibraryItem* const> items, Rgb board, Rgb ink,
                   std::optional<std::string>& chosen);

}  // namespace tav
