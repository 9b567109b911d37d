#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "library/library_item.h"
#include "model/project.h"
#include "render/fonts/font_context.h"
#include "render/paint_context.h"

namespace tav {

// A library tile, and the preview in it (14 right of and 6 below the tile's corner), in points.
inline constexpr Vec2 drawing_tile_size{92.0f, 84.0f};
inline constexpr Vec2 drawing_preview_size{64.0f, 56.0f};

// The add panel's drawing library, from the current cursor down to the panel's bottom: the search
// field, the category chips and the tile list, which scrolls. A tile click puts its drawing's
// name into `chosen`.
void drawing_library_part(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& chosen);

// The category row, wrapping; a click sets `category`.
void category_chips(std::string& category);

// The tiles of the items `state` lists, or "No drawings match.", then the tip, inside the list's
// scroll area.
void drawing_list(GuiCtx& ctx, LibraryState& state, Rgb board, Rgb ink,
                  std::optional<std::string>& chosen);

// The tile grid alone, two per row; only the tiles the scroll area shows are painted. A click
// (not a drag) on a tile puts its drawing's name into `chosen`.
void drawing_tiles(GuiCtx& ctx, LibraryState& state, Rgb board, Rgb ink,
                   std::optional<std::string>& chosen);

// The preview area of the tile at `tile`.
gfx::Rect drawing_preview(const gfx::Rect& tile);

// Paints one tile at `tile`: its ground and edge (peach and orange while hovered), a swatch of the
// board's colour behind the preview unless the board is pure white, and the drawing's name under
// it.
void paint_drawing_tile(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& tile,
                        std::string_view name, Rgb board, bool hovered);

// Paints the drawing `name` into the tile's preview, fully drawn in `ink` with its fill, its
// 220-unit box spanning 90 % of the preview's height. `item` is the item painted, kept by the
// caller for every tile: a new item's defaults.
void paint_drawing_preview(gfx::Painter& painter, const PaintContext& context,
                           const gfx::Rect& tile, std::string_view name, Rgb ink, Element& item);

}  // namespace tav
