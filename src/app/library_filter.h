#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/search_cache.h"
#include "library/drawing_library.h"
#include "model/project.h"

namespace tav {

// The drawing library's category buttons, in order; "All" stands for every item.
inline constexpr std::array<std::string_view, 11> library_categories{
    "All",      "People",  "Business", "Tech",   "Nature", "Travel",
    "Learning", "Symbols", "Arrows",   "Shapes", "Marks"};

// Whether the item is listed under `category` for a search already lower-cased (full Unicode, no
// trimming): in the category (or "All"), and the search empty or found in the lower-cased name,
// failing that in the lower-cased category.
bool library_item_listed(const LibraryItem& item, std::string_view category,
                         std::string_view lower_search);

// The catalogue's items listed under `category` for `search` as typed, in catalogue order, into
// `listed` (replaced; its memory is kept). The catalogue's names and categories are lower-cased
// once, and the search through `cache`.
void list_library_items(std::string_view category, std::string_view search, SearchCache& cache,
                        std::vector<const LibraryItem*>& listed);

// The previews' ink on a board of `background`: (34, 34, 40) when 0.3 r + 0.59 g + 0.11 b is above
// 128, else (245, 245, 240).
Rgb library_ink(Rgb background);

}  // namespace tav
