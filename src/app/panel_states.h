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
    std::string search;            // the search field's text
    std::string category = "All";  // the chosen category chip
    SearchCache search_cache;
    std::vector<const LibraryItem*> listed;                       // the items the filter lists
    std::vector<std::pair<const LibraryItem*, gfx::Rect>> shown;  // the tiles the list shows
    Element tile_item;  // the item a tile paints: its name's memory serves every tile
};

// The music section's choices for making music.
struct MusicSectionState {
    std::string mood = "Upbeat";
    std::string model = "composer";
    std::string style;  // the maker's prompt; the composer takes none
};

struct SettingsPageState {
    // By gallery row: the path of the vector picture each gallery hand's tile loaded last.
    std::vector<std::string> hand_paths;
    MusicSectionState music;
};

}  // namespace tav
