/*
 * Looks up each catalogue drawing by name through library_drawing and checks that the result
 * refers to the catalogue's own data, with unknown, empty and differently cased names finding
 * nothing.
 */
#include "library/drawing_art.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "library/drawing_library.h"

namespace tav {
namespace {

TEST(DrawingArt, EveryCatalogueDrawingByItsExactName) {
    EXPECT_FALSE(library_drawing("No such drawing"));
    EXPECT_FALSE(library_drawing(""));
    for (const LibraryItem& item : drawing_library()) {
        SCOPED_TRACE(item.name);
        const std::optional<DrawingArt> art = library_drawing(item.name);
        ASSERT_TRUE(art);
        // Equal addresses, not just equal points, show that the art views the catalogue's storage
        // instead of holding copies.
        EXPECT_EQ(art->strokes.data(), item.strokes.data());
        EXPECT_EQ(art->strokes.size(), item.strokes.size());
        EXPECT_EQ(art->fills.data(), item.fills.data());
        EXPECT_EQ(art->fills.size(), item.fills.size());
        EXPECT_EQ(art->timing, &item.timing);
        // Letter case counts: the name in capitals names nothing unless a drawing is called so.
        std::string shouted(item.name);
        for (char& c : shouted) {
            // Only a to z change; spaces, digits and other bytes stay as they are.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        const bool called_so = std::ranges::any_of(
            drawing_library(), [&](const LibraryItem& other) { return other.name == shouted; });
        EXPECT_EQ(library_drawing(shouted).has_value(), called_so);
    }
}

}  // namespace
}  // namespace tav
