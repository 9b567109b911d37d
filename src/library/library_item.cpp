/*
 * Makes catalogue items: make_library_item picks a category from the name and hands over to
 * library_item_in, which computes the timing and assembles the item. Name and category are kept as
 * views, so the text behind them must outlive the item, as string literals do.
 */
#include "library/library_item.h"

#include <utility>

namespace tav {
namespace {

struct NamedCategory {
    std::string_view name;
    std::string_view category;
};

// The classic names with a category of their own.
constexpr NamedCategory named_categories[] = {
    {"Coin", "Business"},   {"Target", "Business"},      {"Trophy", "Business"},
    {"Rocket", "Business"}, {"Bar chart", "Business"},   {"Light bulb", "Business"},
    {"Gear", "Tech"},       {"Laptop", "Tech"},          {"Envelope", "Tech"},
    {"Magnifier", "Tech"},  {"Tree", "Nature"},          {"Cloud", "Nature"},
    {"House", "Travel"},    {"Clock", "Learning"},       {"Arrow", "Arrows"},
    {"Person", "People"},   {"Speech bubble", "Shapes"},
};

}  // namespace

LibraryItem make_library_item(std::string_view name, std::vector<PenStroke> strokes,
                              std::vector<PenStroke> fills) {
    // Kept when no entry matches; the comparison is exact, so "coin" would stay "Symbols".
    std::string_view category = "Symbols";
    for (const NamedCategory& entry : named_categories) {
        if (entry.name == name) {
            category = entry.category;
            break;
        }
    }
    return library_item_in(category, name, std::move(strokes), std::move(fills));
}

LibraryItem library_item_in(std::string_view category, std::string_view name,
                            std::vector<PenStroke> strokes, std::vector<PenStroke> fills) {
    // Must come before the strokes are moved into the item, or the timing would be computed from a
    // moved-from vector.
    StrokeTiming timing = time_strokes(strokes);
    return {std::move(strokes), std::move(fills), std::move(timing), name, category};
}

}  // namespace tav
