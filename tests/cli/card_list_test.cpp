/*
 * Checks the text of card_list_text() in two ways. The first test cuts it into blocks and lines
 * and holds each against CARD_KINDS, so order, count and headings follow that table. The second
 * looks for a few lines written out in full, which fixes the exact spacing.
 */
#include "cli/card_list.h"

#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "cards/card_kinds.h"

namespace tav {
namespace {

// The text after the last separator is always a piece, even when empty, so n separators give n + 1
// pieces. The separator must not be empty: the search would then never move forward.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;) {
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

TEST(CardList, EveryKindIsABlockEndedByAnEmptyLineThenTheExample) {
    const std::string text = card_list_text();
    const std::vector<std::string> blocks = split(text, "\n\n");
    // Fatal on a mismatch, since the loop below indexes blocks by kind.
    ASSERT_EQ(blocks.size(), CARD_KINDS.size() + 1);
    EXPECT_EQ(blocks.back(),
              "Example: tavrolin card chart talk.tavrodoc title=\"Sales\" "
              "data=$'Q1, 120\\nQ2, 180'\n");

    for (std::size_t i = 0; i < CARD_KINDS.size(); ++i) {
        const CardKind& kind = CARD_KINDS[i];
        SCOPED_TRACE(kind.key);
        const std::vector<std::string> lines = split(blocks[i], "\n");
        ASSERT_EQ(lines.size(), 2 + kind.fields.size());
        EXPECT_EQ(lines[0], fmt::format("{}  ({})", kind.key, kind.title));
        EXPECT_EQ(lines[1], fmt::format("  {}", kind.about));
        for (std::size_t f = 0; f < kind.fields.size(); ++f) {
            EXPECT_TRUE(lines[2 + f].starts_with(fmt::format("    {} ", kind.fields[f].key)))
                << lines[2 + f];
        }
    }
}

TEST(CardList, AFieldShowsItsKeyInTwelveColumnsAndItsHintWhenItHasOne) {
    const std::string text = card_list_text();
    // The key is padded to twelve and one space follows: "title" takes 5 + 7 + 1 columns before
    // its label. The leading newline ties a field to the start of its line.
    const std::string lines[] = {
        "chart  (Chart)\n",
        "\n    title        Title\n",
        "\n    data         Numbers: One per line: label, value (45, 45% or $1,200 all work)\n",
        "\n    style        Style: auto picks from the data\n",
        "\n    left_title   Left heading\n",
    };
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tav
