#pragma once

#include <cstddef>
#include <optional>

#include "app/board_drag.h"
#include "app/board_items.h"
#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "render/board_viewport.h"

namespace tav {

// Colours of the board view, premultiplied.
inline constexpr gfx::Color32 board_accent{232, 112, 46, 255};
inline constexpr gfx::Color32 anchor_colour{140, 80, 220, 255};
inline constexpr gfx::Color32 hint_colour{160, 160, 160, 255};
inline constexpr gfx::Color32 dots_on_light{0, 0, 0, 30};
inline constexpr gfx::Color32 dots_on_dark{102, 102, 102, 34};

inline constexpr const char* empty_board_hint =
    "Pick a drawing on the left, add text, or drop a picture here";

// Board units between dots: 40, doubled while the dots would lie closer than 18 points at `scale`
// points per board unit; 0 (no dots) for a scale that is not positive.
float dot_step(float scale);

// Dark dots on a board whose luminance (0.3 r + 0.59 g + 0.11 b) is above 128, light ones else.
gfx::Color32 dot_colour(Rgb background);

// Paints the board view into `painter`, clipped to the view: the board with its dots, every item
// fully drawn and still (unchanged ones from `kept`), the order badges, the selected item's
// outline, handles, anchor marker with its handle and camera frame (with nothing selected, a thin
// outline of the first shot's video frame instead), and the hint on an empty board. Reads textures
// prepared for the project.
void paint_board_view(const Project& project, std::optional<std::size_t> selection,
                      const std::optional<BoardDrag>& drag, const BoardViewport& view,
                      const BoardTextures& textures, GuiContext& gui, KeptBoardItems& kept,
                      gfx::Painter& painter);

}  // namespace tav
