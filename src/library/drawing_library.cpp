/*
 * Builds the catalogue once, classic drawings first and then the category groups, and searches it
 * linearly by name. Both lookups go through drawing_library(), so whichever call comes first
 * triggers the build, and the pointers they return lead into that one vector. Nothing changes the
 * vector once it is built, which keeps those pointers valid.
 */
#include "library/drawing_library.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "library/drawing_groups_p.h"

namespace tav {
namespace {

using AddGroup = void (*)(std::vector<LibraryItem>&);

// The category groups in category order, each with the category its items get.
constexpr std::pair<std::string_view, AddGroup> category_groups[] = {
    {"People", add_people_drawings},   {"Business", add_business_drawings},
    {"Tech", add_tech_drawings},       {"Nature", add_nature_drawings},
    {"Travel", add_travel_drawings},   {"Learning", add_learning_drawings},
    {"Symbols", add_symbols_drawings}, {"Arrows", add_arrows_drawings},
    {"Shapes", add_shapes_drawings},   {"Marks", add_marks_drawings},
};

void build_more_drawings(std::vector<LibraryItem>& items) {
    for (const auto& [category, add_group] : category_groups) {
        // Items from `first` on belong to this group. Overwriting their category replaces what
        // make_library_item chose: Pencil, "Symbols" by its name, ends as "Learning".
        const std::size_t first = items.size();
        add_group(items);
        for (std::size_t i = first; i < items.size(); ++i)
            items[i].category = category;
    }
}

std::vector<LibraryItem> init_drawing_library() {
    std::vector<LibraryItem> items;
    // Room for the whole catalogue, so that appending groups need not move earlier items.
    items.reserve(108);
    add_classic_drawings(items);
    build_more_drawings(items);
    return items;
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const LibraryItem> drawing_library() {
    static const std::vector<LibraryItem> items = init_drawing_library();
    return items;
}

const LibraryItem* find_drawing(std::string_view name) {
    const std::span<const LibraryItem> items = drawing_library();
    const auto found = std::ranges::find(items, name, &LibraryItem::name);
    return found == items.end() ? nullptr : &*found;
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    // The lengths must match too. Each character is folded just before it is compared, so "TICK"
    // equals "tick"; bytes outside A to Z compare unchanged.
    return std::ranges::equal(a, b, {}, lower_ascii, lower_ascii);
}

std::expected<const LibraryItem*, std::string> drawing_named(std::string_view name) {
    const std::span<const LibraryItem> items = drawing_library();
    const auto found = std::ranges::find_if(items, [name](const LibraryItem& item) {
        return same_name_ignoring_case(item.name, name);
    });
    if (found != items.end()) return &*found;
    std::string options;
    for (const LibraryItem& item : items) {
        if (!options.empty()) options += ", ";
        options += item.name;
    }
    return std::unexpected(fmt::format("No drawing called '{}'. Options: {}", name, options));
}

}  // namespace tav
