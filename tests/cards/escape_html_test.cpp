/*
 * Checks that escape_html replaces the ampersand, both angle brackets and both kinds of quote, and
 * leaves line breaks and multi-byte UTF-8 text as they are.
 */
#include "cards/escape_html.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// Text already escaped is escaped again, as the last row shows, so callers must escape just once.
TEST(EscapeHtml, ReplacesExactlyFiveCharacters) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
        {"\"quoted\" and 'single'", "&quot;quoted&quot; and &#39;single&#39;"},
        {"</style><script>", "&lt;/style&gt;&lt;script&gt;"},
        {"line\nbreak \xC3\xA9t\xC3\xA9 \xF0\x9F\x93\x8A",
         "line\nbreak \xC3\xA9t\xC3\xA9 \xF0\x9F\x93\x8A"},
        {"&amp;", "&amp;amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escape_html(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace tav
