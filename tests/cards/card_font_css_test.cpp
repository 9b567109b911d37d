/*
 * Checks how the font named on a card becomes a CardTheme: a CSS font stack, an optional
 * @font-face rule with the file embedded, and the ink colour passed through unchanged. The search
 * for a font file is handed in as a callable, so FakeFinder can stand in for it, choose the answer
 * and record which names were asked for. Tests that need font bytes write them to a temporary
 * directory first and point the finder there.
 */
#include "cards/card_font_css.h"

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr Rgb ink{34, 34, 40};
// Both the whole stack of the default look and the tail that follows any other family name, so
// text still has fallbacks when that family can't be used.
const std::string clean_stack = "'Inter','Segoe UI',Roboto,'Helvetica Neue',Arial,sans-serif";

// A finder that records the names asked for and answers with one path, or none.
struct FakeFinder {
    // Left unset, this means that no file was found for the family; a test that wants one passes
    // the path as the first initialiser.
    std::optional<fs::path> answer = {};
    std::vector<std::string> asked = {};
    // The callable captures this object by pointer, so the FakeFinder must outlive it and must not
    // be moved in between. That is also what lets a test read asked after the call.
    FontFileFinder finder() {
        return [this](std::string_view family) {
            asked.emplace_back(family);
            return answer;
        };
    }
};

// Names are trimmed, and a blank one counts as Clean.
TEST(CardFontCss, BuiltInLooksGiveFixedStacksWithoutSearching) {
    const struct {
        const char* font;
        std::string stack;
    } cases[] = {
        {"", clean_stack},
        {" \t", clean_stack},
        {"Clean", clean_stack},
        {"  Clean\n", clean_stack},
        {"Typewriter", "'Courier Prime','Courier New',monospace"},
        {"Handwriting (pen)", "'Segoe Print','Bradley Hand','Comic Neue',cursive"},
    };
    for (const auto& c : cases) {
        FakeFinder fake;
        EXPECT_EQ(card_font_css(ink, c.font, fake.finder()), (CardTheme{c.stack, "", ink}))
            << c.font;
        EXPECT_TRUE(fake.asked.empty()) << c.font;
    }
}

// The pen's look names pen fonts first that the card engine doesn't have.
TEST(CardFontCss, TheFaceIsTheEnginesFamilyABuiltInLookComesTo) {
    // A name that is no built-in look is its own face, trimmed: " Lobster\n" gives "Lobster".
    const struct {
        const char* font;
        std::string_view face;
    } cases[] = {
        {"", "Inter"},
        {" Clean ", "Inter"},
        {"Typewriter", "Hack"},
        {"Handwriting (pen)", "Comic Neue"},
        {" Lobster\n", "Lobster"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_face(c.font), c.face) << c.font;
}

// Built-in names match by exact case, so "clean" is searched for as an ordinary family. The finder
// gets the trimmed name with its apostrophe, while the stack drops it, as it would end the quoted
// string.
TEST(CardFontCss, FamilyWithoutFileComesFirstInTheStack) {
    const struct {
        const char* font;
        const char* asked;
        std::string stack;
    } cases[] = {
        {"clean", "clean", "'clean'," + clean_stack},
        {" Lobster ", "Lobster", "'Lobster'," + clean_stack},
        {"O'Neil Sans", "O'Neil Sans", "'ONeil Sans'," + clean_stack},
    };
    for (const auto& c : cases) {
        FakeFinder fake;
        EXPECT_EQ(card_font_css(ink, c.font, fake.finder()), (CardTheme{c.stack, "", ink}))
            << c.font;
        EXPECT_EQ(fake.asked, std::vector<std::string>{c.asked});
    }
}

TEST(CardFontCss, FoundFileIsEmbeddedAsTtfWhateverItsFormat) {
    test::TempDir dir;
    const fs::path file = dir.path() / "Lobster.woff";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // card_font_css opens the file.
    std::ofstream(file, std::ios::binary) << "wOFFfont";
    FakeFinder fake{file};
    const CardTheme theme = card_font_css({245, 245, 240}, "Lobster", fake.finder());
    EXPECT_EQ(theme, (CardTheme{"'Lobster'," + clean_stack,
                                "@font-face{font-family:'Lobster';"
                                "src:url(data:font/ttf;base64,d09GRmZvbnQ=)}",
                                {245, 245, 240}}));
}

// The finder names a file that was never written. The family still leads the stack, and only the
// embedding rule is left out.
TEST(CardFontCss, UnreadableFileLeavesTheRulesEmpty) {
    test::TempDir dir;
    FakeFinder fake{dir.path() / "gone.ttf"};
    EXPECT_EQ(card_font_css(ink, "Gone", fake.finder()),
              (CardTheme{"'Gone'," + clean_stack, "", ink}));
}

// A family name comes from the document: whatever it holds, it stays inside its quoted CSS string
// and inside the page's style element, in the stack and in the rule alike.
TEST(CardFontCss, HostileFamilyNamesCannotLeaveTheirString) {
    // Apostrophes and backslashes are dropped; angle brackets, double quotes and control
    // characters become hex escapes. The space after each escape ends it: without it, the B of
    // "Break" would be read as another hex digit of \a. That is why "Quote\22  Sans" has two
    // spaces, one closing the escape and one from the name. Braces stay, as they mean nothing
    // inside a quoted string.
    test::TempDir dir;
    const fs::path file = dir.path() / "font.ttf";
    std::ofstream(file, std::ios::binary) << "abc";
    const struct {
        const char* font;
        const char* family;
    } cases[] = {
        {"Evil</style><script>x()</script>",
         "Evil\\3c /style\\3e \\3c script\\3e x()\\3c /script\\3e "},
        {"A'}body{color:red}", "A}body{color:red}"},
        {"Quote\" Sans", "Quote\\22  Sans"},
        {"Back\\'slash", "Backslash"},
        {"Line\nBreak\x7f", "Line\\a Break\\7f "},
    };
    for (const auto& c : cases) {
        FakeFinder fake{file};
        const CardTheme theme = card_font_css(ink, c.font, fake.finder());
        EXPECT_EQ(theme.font_stack, fmt::format("'{}',{}", c.family, clean_stack)) << c.font;
        EXPECT_EQ(theme.font_face_rules,
                  fmt::format("@font-face{{font-family:'{}';src:url(data:font/ttf;base64,YWJj)}}",
                              c.family))
            << c.font;
        // The search gets the name as it was given, since the escaping is for CSS only.
        EXPECT_EQ(fake.asked, std::vector<std::string>{c.font});
    }
}

}  // namespace
}  // namespace tav
