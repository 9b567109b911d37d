/*
 * Checks the catalogue as a whole: its size and order, the category of chosen drawings, the two
 * ways of looking up a name, and that threads all get the same storage. find_drawing takes a name
 * exactly and gives a null pointer when there is none, while drawing_named ignores ASCII letter
 * case and gives an error text that lists the names on offer. Adding or moving a drawing affects
 * the fixed count of 108, which two tests hold.
 */
#include "library/drawing_library.h"

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

TEST(DrawingLibrary, HoldsTheClassicDrawingsThenEachCategoryInOrder) {
    const std::span<const LibraryItem> items = drawing_library();
    // Asserted before the loops, which index items by position.
    ASSERT_EQ(items.size(), 108u);
    const std::vector<std::string_view> classic = {
        "Light bulb", "House",  "Tree",          "Person",    "Cloud",    "Sun",    "Star",
        "Heart",      "Arrow",  "Speech bubble", "Bar chart", "Clock",    "Gear",   "Rocket",
        "Checkmark",  "Target", "Laptop",        "Magnifier", "Envelope", "Trophy", "Coin"};
    for (std::size_t i = 0; i < classic.size(); ++i)
        EXPECT_EQ(items[i].name, classic[i]) << i;
    EXPECT_EQ(items.back().name, "Loop scribble");

    // insert reports false in its second value when the name is already there, which exposes a
    // duplicate.
    std::set<std::string_view> names;
    for (const LibraryItem& item : items) {
        EXPECT_TRUE(names.insert(item.name).second) << "twice: " << item.name;
        EXPECT_NE(std::ranges::find(drawing_categories, item.category), drawing_categories.end())
            << item.name;
        EXPECT_EQ(item.timing.draws.size(), item.strokes.size()) << item.name;
    }
    // After the classic drawings the categories come in their fixed order, each in one run.
    for (std::size_t i = classic.size() + 1; i < items.size(); ++i)
        EXPECT_LE(test::category_rank(items[i - 1].category),
                  test::category_rank(items[i].category))
            << items[i].name;
    // The loop compares only neighbours, the first pair being items 21 and 22, so the category
    // that starts the run needs its own check.
    EXPECT_EQ(items[classic.size()].category, "People");
}

TEST(DrawingLibrary, CategoriesOfTheCatalogue) {
    const struct {
        const char* name;
        const char* category;
    } cases[] = {{"Sun", "Nature"},    {"Team", "People"},   {"Globe", "Tech"},
                 {"Person", "People"}, {"Flower", "Nature"}, {"Thumbs up", "People"},
                 {"Tick", "Marks"},    {"Arrow", "Arrows"},  {"Light bulb", "Business"}};
    for (const auto& c : cases) {
        const LibraryItem* item = find_drawing(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->category, c.category) << c.name;
    }
}

TEST(DrawingLibrary, ThePainterMatchesExactlyAgentsIgnoreLetterCase) {
    EXPECT_NE(find_drawing("Light bulb"), nullptr);
    EXPECT_EQ(find_drawing("light bulb"), nullptr);
    EXPECT_EQ(find_drawing("Light bulb "), nullptr);

    // The value is itself a pointer to the item, hence the two steps in (*found)->name.
    const auto found = drawing_named("LIGHT bulb");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)->name, "Light bulb");  // stored as the catalogue writes it

    EXPECT_TRUE(same_name_ignoring_case("Wi-Fi", "wI-fI"));
    EXPECT_FALSE(same_name_ignoring_case("Star", "Stars"));
    EXPECT_FALSE(same_name_ignoring_case("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"));  // ASCII only

    const auto missing = drawing_named("Unicorn");
    ASSERT_FALSE(missing.has_value());
    // Builds the expected list from the catalogue, so the message must hold every name in
    // catalogue order, with a separator before all but the first.
    std::string options;
    for (const LibraryItem& item : drawing_library())
        options += (options.empty() ? "" : ", ") + std::string(item.name);
    EXPECT_EQ(missing.error(), "No drawing called 'Unicorn'. Options: " + options);
    EXPECT_TRUE(missing.error().starts_with(
        "No drawing called 'Unicorn'. Options: Light bulb, House, Tree, "));
}

TEST(DrawingLibrary, ThreadsArrivingTogetherGetOneCatalogue) {
    // Sized before any thread starts, so each thread writes its own element and the vector never
    // moves; no lock is needed.
    std::vector<const LibraryItem*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = drawing_library().data(); });
    // Joining first makes every write visible to the comparison below.
    for (std::thread& thread : threads)
        thread.join();
    for (const LibraryItem* first : seen)
        EXPECT_EQ(first, drawing_library().data());
    EXPECT_EQ(drawing_library().size(), 108u);
}

}  // namespace
}  // namespace tav
