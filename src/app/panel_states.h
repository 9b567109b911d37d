#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/search_cache.h"
#include "gfx/mesh.h"
#include "library/library_item.h"
#include "model/project.h"

namespace tav {

// What the docked panels keep from frame to frame, one record each, held by EditorApp: buffers
// whose memory the next frame reuses, so that a steady frame allocates nothing, and caches.

struct TimelineState {
    std::vector<gfx::Rect> blocks;   // every item's block this frame, shown or not
    std::vector<std::size_t> shown;  // the items whose blocks the strip shows
};

struct LibraryState {
    SearchCache search;
    std::vector<const LibraryItem*> listed;                       // the items the filter lists
    std::vector<std::pair<const LibraryItem*, gfx::Rect>> shown;  // the tiles the list shows
    Element tile_item;  // the item a tile paints: its name's memory serves every tile
};

struct SettingsPageState {
    // By gallery row: the path of the vector picture each gallery hand's tile loaded last.
    std::vector<std::string> hand_paths;
};

}  // namespace tav
