#include "render/caption_words.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Each word trimmed of all but letters, numbers, "$" and "%" at its ends; a digit makes 100, a
// common long word 0, anything else its length in characters; below 5 the word is passed over.
TEST(CaptionWords, ScoresEachWord) {
    const struct {
        std::string_view word;
        std::size_t score;  // 0: passed over
    } cases[] = {
        {"about", 0},
        {"Because,", 0},
        {"(really)", 0},
        {"WHICH", 0},
        {"price", 5},
        {"$5", 100},
        {"50%", 100},
        {"amazing!", 7},
        {"tea", 0},
        {"\u00dcberblick", 9},              // letters of any script count as one each
        {"\u00ab\u00e9t\u00e9s\u00bb", 0},  // "étés": 4 characters once its quotes go
        {"na\u00efvet\u00e9", 7},
        {"\u2153-cup", 5},  // a vulgar fraction is a number, not an ASCII digit
        {"---", 0},
        {"", 0},
        {"co-operate", 10},
        {"\xff\xfeoopsie\xff", 6},  // broken bytes at the ends go
        {"v2", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string_view words[] = {"the", c.word};
        const std::vector<KeyWord> found = caption_words(words);
        if (c.score == 0) {
            EXPECT_TRUE(found.empty());
        } else {
            EXPECT_EQ(found, (std::vector<KeyWord>{{c.score, 1}}));
        }
    }
}

TEST(CaptionWords, InWordOrder) {
    const std::string_view words[] = {"Prices",  "rose",   "by",   "50%",
                                      "because", "demand", "grew", "quickly."};
    EXPECT_EQ(caption_words(words), (std::vector<KeyWord>{{6, 0}, {100, 3}, {6, 5}, {7, 7}}));
    EXPECT_TRUE(caption_words({}).empty());
}

}  // namespace
}  // namespace tav
