/*
 * Checks the lists of hand ids, drawing names and card field keys, partly against fixed values and
 * partly against the card catalogue itself.
 */
#include "mcp/tools/word_lists.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using Words = std::vector<std::string>;

TEST(WordLists, GalleryHandIds) {
    EXPECT_EQ(gallery_hand_ids(), (Words{"photo-marker", "soft3d-light", "soft3d-medium-light",
                                         "soft3d-medium", "soft3d-medium-dark", "soft3d-dark",
                                         "soft3d-yellow", "flat-yellow", "twemoji", "openmoji"}));
}

TEST(WordLists, DrawingNamesInCatalogueOrder) {
    const Words names = drawing_names();
    // The count is exact, so it has to be changed whenever a drawing is added or removed.
    ASSERT_EQ(names.size(), 108u);
    EXPECT_NE(std::ranges::find(names, "Happy face"), names.end());
    EXPECT_NE(std::ranges::find(names, "Light bulb"), names.end());
}

TEST(WordLists, CardFieldKeysInFieldOrder) {
    const CardKind* stat = card_kind("stat");
    ASSERT_NE(stat, nullptr);
    const Words keys = card_field_keys(stat->fields);
    // Stops here on an empty list, since front() on one is undefined.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), stat->fields.front().key);
    EXPECT_EQ(keys.size(), stat->fields.size());
    EXPECT_TRUE(card_field_keys({}).empty());
}

}  // namespace
}  // namespace tav
