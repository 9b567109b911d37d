#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "gfx/painter.h"
#include "gfx/shapes.h"
#include "model/project.h"
#include "render/board_viewport.h"

namespace tav {

// What every kept item was painted with: a change paints them all again.
struct BoardItemsLook {
    BoardViewport view;
    gfx::Rect clip;
    float pixels_per_point = 0.0f;
    bool left_handed = false;
    Motion motion = Motion::Lively;
    uint64_t atlas_epoch = 0;
};

// An item's painting as of the value it was painted from.
struct KeptItem {
    Element element;
    std::shared_ptr<gfx::KeptList> list;  // null: to be painted again
    uint64_t frame = 0;                   // the latest frame that drew it
};

// The board view's items kept between frames, so that a frame paints and tessellates only the
// items that changed. Drawings and texts are kept; pictures, vector pictures and cards are painted
// every frame, as their textures arrive after them.
struct KeptBoardItems {
    std::optional<BoardItemsLook> look;
    std::unordered_map<uint64_t, KeptItem> items;  // by item id
    uint64_t frame = 0;
    std::size_t painted = 0;  // items painted in the latest frame, the rest drawn as kept
};

// Paints the project's items, fully drawn and still, in play order into `painter` through the
// view, from `kept` where an item and the look are as they were, and keeps what it paints anew.
// Items gone from the project are let go.
void paint_board_items(const Project& project, const BoardViewport& view,
                       const BoardTextures& textures, GuiContext& gui, KeptBoardItems& kept,
                       gfx::Painter& painter);

}  // namespace tav
