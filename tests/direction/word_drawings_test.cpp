#include "direction/word_drawings.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "platform/unicode.h"

namespace tav {
namespace {

TEST(DrawingForWords, PicksCatalogueNamesThenTableRowsThenStar) {
    struct Case {
        const char* text;
        const char* drawing;
    };
    const Case cases[] = {
        // The row of Leaf comes before the row holding "why".
        {"Why do leaves change colour in autumn?", "Leaf"},
        {"3 habits that grow your savings", "Coin"},
        // A word of a longer catalogue name wins over the table.
        {"money", "Money bag"},
        {"price", "Price tag"},
        {"light", "Light bulb"},
        {"plant", "Potted plant"},
        {"the BULB went out", "Light bulb"},
        // A piece of 3 bytes or fewer is no match: "bar" leaves Bar chart to "chart".
        {"bar", "Star"},
        {"chart", "Bar chart"},
        // The earlier of two rows wins.
        {"buy", "House"},
        {"check", "Magnifier"},
        {"check-in", "Magnifier"},
        // A name this short is found only through the table.
        {"SUN", "Sun"},
        {"car", "Star"},
        {"Coin", "Coin"},
        {"coin", "Coin"},
        {"coins", "Star"},
        {"", "Star"},
        {"?!... --", "Star"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawing_for_words(c.text), c.drawing) << c.text;
}

TEST(DrawingForWords, TableNamesCatalogueDrawingsByLowerCaseWords) {
    for (const KeywordDrawing& row : KEYWORD_DRAWINGS) {
        EXPECT_NE(find_drawing(row.drawing), nullptr) << row.drawing;
        for (std::string_view keyword : row.keywords) {
            EXPECT_EQ(keyword, to_lower(keyword));
        }
    }
}

TEST(DrawingForWords, HugeTextTakesBoundedTime) {
    std::string text;
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += "word" + std::to_string(i) + " ";
    text += "savings";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(drawing_for_words(text), "Coin");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tav
