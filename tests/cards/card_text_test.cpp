/*
 * Checks how a card's free text becomes lines, bold markup and a title heading. Each test compares
 * whole results for a table of inputs, among them empty text, blank text and unclosed markers.
 */
#include "cards/card_text.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using Lines = std::vector<std::string_view>;

TEST(CardText, Lines) {
    // The whole run of leading bullet characters goes, whatever follows it: "-5" becomes "5", and
    // "**bold** end" loses its opening stars. A line of bullets alone vanishes.
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\r\n\r\n  - b  \n\xE2\x80\xA2"
         "c",
         {"a", "b", "c"}},
        {"- item\n* item\n\xE2\x80\xA2 item\n-- item\nitem",
         {"item", "item", "item", "item", "item"}},
        {"-5\n***\n*-\xE2\x80\xA2 x\n", {"5", "x"}},
        {"two words\n\n\n", {"two words"}},
        {"a - b\n**bold** end", {"a - b", "bold** end"}},
        {"", {}},
        {"\n \r\n\t", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_lines(c.text), c.lines) << c.text;
}

TEST(CardText, MarkupBold) {
    // An unclosed "**" is closed at the end of the text, so "***" is an opening marker around a
    // single star.
    const struct {
        const char* text;
        const char* markup;
    } cases[] = {
        {"a **b** c", "a <strong>b</strong> c"},
        {"**x", "<strong>x</strong>"},
        {"<b>", "&lt;b&gt;"},
        {"****", "<strong></strong>"},
        {"***", "<strong>*</strong>"},
        {"plain", "plain"},
        {"", ""},
        {"**a** & **b**", "<strong>a</strong> &amp; <strong>b</strong>"},
        {"**<i>\"x\"</i>**", "<strong>&lt;i&gt;&quot;x&quot;&lt;/i&gt;</strong>"},
        {"1 * 2", "1 * 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup_bold(c.text), c.markup) << c.text;
}

TEST(CardText, TitleHeading) {
    // A missing or blank title gives no heading at all, not an empty element.
    const struct {
        std::map<std::string, std::string> fields;
        const char* heading;
    } cases[] = {
        {{}, ""},
        {{{"headline", "Not a title"}}, ""},
        {{{"title", "   "}}, ""},
        {{{"title", "  A **bold** <idea>\n"}},
         "<h1 class=\"a\">A <strong>bold</strong> &lt;idea&gt;</h1>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_title_heading(c.fields), c.heading);
}

}  // namespace
}  // namespace tav
