/*
 * Checks which drawings are listed for a category and a search text, in what order, and which ink
 * colour goes with a board colour. Most expected lists are built by names_where from
 * drawing_library() itself, so they follow the catalogue as it changes. The listing is tested as a
 * whole through list_library_items, which accepts a search in any case, and item by item through
 * library_item_listed, which expects it already lower-cased.
 */
#include "app/library_filter.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav {
namespace {

// Starts with an empty SearchCache on every call, so no case can depend on what an earlier search
// left behind.
std::vector<std::string_view> listed_names(std::string_view category, std::string_view search) {
    std::vector<const LibraryItem*> listed;
    SearchCache cache;
    list_library_items(category, search, cache, listed);
    std::vector<std::string_view> names;
    for (const LibraryItem* item : listed)
        names.push_back(item->name);
    return names;
}

// Walks the catalogue from front to back, which gives the expected names their order.
std::vector<std::string_view> names_where(auto keep) {
    std::vector<std::string_view> names;
    for (const LibraryItem& item : drawing_library())
        if (keep(item)) names.push_back(item.name);
    return names;
}

TEST(LibraryFilter, ListsByCategoryAndLowerCasedSearchInCatalogueOrder) {
    const auto in = [](std::string_view category) {
        return names_where([&](const LibraryItem& item) { return item.category == category; });
    };
    const auto named = [](std::string_view part) {
        return names_where([&](const LibraryItem& item) {
            // This find is case-sensitive while the filter ignores case, so the two agree on " up"
            // only as long as no name holds " Up".
            return std::string(item.name).find(part) != std::string::npos;
        });
    };
    const std::vector<std::string_view> everything =
        names_where([](const LibraryItem&) { return true; });
    // The count has to be changed whenever a drawing is added to the catalogue or removed from it.
    ASSERT_EQ(everything.size(), 108u);
    // With no drawings in "Tech", the rows built from it would expect empty lists and prove
    // nothing.
    ASSERT_FALSE(in("Tech").empty());
    struct Case {
        std::string_view category;
        std::string_view search;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {"All", "", everything},
        {"All", "BULB", {"Light bulb"}},
        {"All", "bulb", {"Light bulb"}},
        {"Business", "LiGhT", {"Light bulb"}},
        {"Tech", "bulb", {}},
        // No name holds "tech": the category's own name finds its drawings.
        {"All", "tech", in("Tech")},
        {"All", "TECH", in("Tech")},
        {"Tech", "", in("Tech")},
        {"Marks", "", in("Marks")},
        // Not trimmed: a leading space finds only names with a space before "up".
        {"All", " up", named(" up")},
        {"All", "up arrow", {"Up arrow"}},
        {"All", "  bulb", {}},
        {"Nowhere", "", {}},
        {"all", "", {}},
        {"All", "zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " / '" + std::string(c.search) + "'");
        EXPECT_EQ(listed_names(c.category, c.search), c.names);
    }
    // Keeps the " up" row from passing on two empty lists. "Up arrow" must not be among its names,
    // as nothing stands before its "Up".
    EXPECT_FALSE(named(" up").empty());
    EXPECT_EQ(std::ranges::count(named(" up"), "Up arrow"), 0);
}

TEST(LibraryFilter, OneItemIsListedAsTheWholeListingListsIt) {
    const LibraryItem* bulb = find_drawing("Light bulb");
    ASSERT_NE(bulb, nullptr);
    EXPECT_TRUE(library_item_listed(*bulb, "All", ""));
    EXPECT_TRUE(library_item_listed(*bulb, "Business", "light"));
    EXPECT_TRUE(library_item_listed(*bulb, "All", "busi"));  // by its category
    EXPECT_FALSE(library_item_listed(*bulb, "Tech", ""));
    EXPECT_FALSE(library_item_listed(*bulb, "All", "LIGHT"));  // the search comes lower-cased
}

// Uses an item made up on the spot, as library_item_listed needs only its name and category.
// Accents count: "école" finds the name, "ecole" does not.
TEST(LibraryFilter, LowerCasesNamesBeyondAscii) {
    LibraryItem item;
    item.name = "ÉCOLE ΣΟΦΙΑ";
    item.category = "Learning";
    EXPECT_TRUE(library_item_listed(item, "All", "école"));
    EXPECT_TRUE(library_item_listed(item, "Learning", "σοφια"));
    EXPECT_FALSE(library_item_listed(item, "All", "ecole"));
}

// The channels are weighted rather than averaged: pure blue and pure green both average 85, yet
// blue gets light ink and green dark. Raising only red from 128 to 129 already lifts a grey board
// over the limit and turns the ink dark.
TEST(LibraryFilter, InkIsDarkOnLightBoardsAndLightOnDarkOnes) {
    struct Case {
        Rgb board;
        Rgb ink;
    };
    const Rgb dark{34, 34, 40};
    const Rgb light{245, 245, 240};
    for (const Case& c :
         {Case{{255, 255, 255}, dark}, Case{{30, 30, 30}, light},
          Case{{128, 128, 128}, light},  // grey 128 is not above 128
          Case{{129, 128, 128}, dark}, Case{{0, 0, 255}, light}, Case{{0, 255, 0}, dark}}) {
        // The casts make the channels print as numbers, since 8-bit values would be streamed as
        // characters.
        SCOPED_TRACE(testing::Message()
                     << int(c.board.r) << "," << int(c.board.g) << "," << int(c.board.b));
        EXPECT_EQ(library_ink(c.board), c.ink);
    }
}

}  // namespace
}  // namespace tav
