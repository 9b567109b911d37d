#pragma once

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "model/project.h"

namespace tav {

// Gets a project's textures ready before a frame is painted, doing each expensive thing once per
// key: the grain; the hand photo (an SVG or Lottie photo is left to the hand painter); for every
// picture item its picture and stage images, for every vector item the stage images of its first
// frame rendered 1024 pixels on its long side (tried again at every call while no engine is
// loaded), and for every card its last frame and stage images once its render is ready. A card
// with no render yet goes as the board's missing_cards says: a background render is requested,
// or it is rendered at once (an export, blocking), or left. Keys already present, empty ones
// included, are skipped, so a file that failed is not read again; a card's key is made again only
// when the card, its width or its ink changed, and a prepared card whose render the frame cache
// knows costs no look-up on disk.
void prepare_item_textures(BoardTextures& board, GuiContext& gui, const Project& project);

}  // namespace tav
