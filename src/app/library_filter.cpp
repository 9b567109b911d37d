/*
 * Selects which drawing library items to show for a category and a search text. list_library_items
 * lower-cases the search once and passes each item, with its prepared lower-case names, to listed,
 * which makes the decision; library_item_listed asks the same for one item and lower-cases its
 * names on the spot.
 */
#include "app/library_filter.h"

#include <cstddef>

#include "platform/unicode.h"

namespace tav {
namespace {

struct LowerNames {
    std::string name;
    std::string category;
};

bool listed(std::string_view item_category, const LowerNames& lower, std::string_view category,
            std::string_view lower_search) {
    // The category is compared as written, not lower-cased: "tech" would list nothing from "Tech".
    if (category != library_categories.front() && category != item_category) return false;
    return lower_search.empty() || lower.name.find(lower_search) != std::string::npos ||
           lower.category.find(lower_search) != std::string::npos;
}

// The catalogue's names and categories lower-cased, in catalogue order, made on first use.
const std::vector<LowerNames>& lower_catalogue() {
    static const std::vector<LowerNames> names = [] {
        std::vector<LowerNames> made;
        // One entry per item, none skipped, because list_library_items pairs the two by index.
        for (const LibraryItem& item : drawing_library())
            made.push_back({to_lower(item.name), to_lower(item.category)});
        return made;
    }();
    return names;
}

}  // namespace

bool library_item_listed(const LibraryItem& item, std::string_view category,
                         std::string_view lower_search) {
    return listed(item.category, {to_lower(item.name), to_lower(item.category)}, category,
                  lower_search);
}

void list_library_items(std::string_view category, std::string_view search, SearchCache& cache,
                        std::vector<const LibraryItem*>& listed_items) {
    // The tav:: is needed: the new variable already hides the function of that name in its own
    // initializer.
    const std::string_view lower_search = tav::lower_search(cache, search);
    const std::span<const LibraryItem> catalogue = drawing_library();
    const std::vector<LowerNames>& lower = lower_catalogue();
    listed_items.clear();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (listed(catalogue[i].category, lower[i], category, lower_search))
            listed_items.push_back(&catalogue[i]);
    }
}

Rgb library_ink(Rgb background) {
    return default_ink(background);
}

}  // namespace tav
