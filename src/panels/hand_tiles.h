#pragma once

#include <array>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/settings_rules.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "render/drawn_hand.h"

namespace tav {

// The painted parts of the hand choice, apart from their widgets (hand_section.h).

// Where the previews of the drawn and shaded hands hold the pen: from the tile's top-left.
inline constexpr Vec2 tile_hand_tip{12.0f, 8.0f};
inline constexpr float tile_hand_scale = 0.15f;
// The strip at a tile's bottom that holds its label, kept clear of the hand previews.
inline constexpr float tile_label_strip = 17.0f;

// How every tile shows the project's hand: still, without shadow, right-handed, and holding a
// marker when the project's pen is None.
HandStyle tile_hand_style(const Project& project);

// Tile `tile` in `rect`: its fill and outline (orange while `selected`), its preview (the drawn or
// shaded hand, a gallery picture, "✍" while a vector picture cannot be had, "+" for the own
// picture) and its label. The paths of the gallery's vector pictures are kept in the settings
// page's state.
void paint_hand_tile(gfx::Painter& painter, EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect,
                     const HandChoice& tile, bool selected);

// The skin swatches, left to right.
inline constexpr std::array<Rgb, 4> skin_swatches{
    {{247, 213, 186}, {226, 178, 140}, {176, 122, 84}, {110, 72, 48}}};

// A swatch of `colour` in `rect`: a disc at its centre, ringed in orange while `chosen`.
void paint_skin_swatch(gfx::Painter& painter, const gfx::Rect& rect, Rgb colour, bool chosen);

}  // namespace tav
