/*
 * Feeds source lines to highlight_code_line and compares the HTML that comes back, character for
 * character. The first test takes lines on their own under the three comment styles. The second
 * chains four lines, because an open block comment is the only state that passes from one line to
 * the next: it leaves a call as block_open and enters the next as the last argument.
 */
#include "cards/highlight_code.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using enum CommentStyle;

TEST(HighlightCode, ColoursTheTokensOfOneLine) {
    // Some texts appear under two styles to show what the style alone changes: "SELECT id FROM t"
    // gets two keyword spans in Dash and none in Slash.
    const struct {
        const char* line;
        CommentStyle style;
        const char* markup;
    } cases[] = {
        // Line comments by style; the other styles' markers are plain text.
        {"x = 1 # note // no -- no", Hash,
         R"(x = <span class="n">1</span> <span class="c"># note // no -- no</span>)"},
        {"a / b # no // note", Slash, R"(a / b # no <span class="c">// note</span>)"},
        {"a - b // no -- note", Dash, R"(a - b // no <span class="c">-- note</span>)"},
        {"/* no */", Hash, "/* no */"},
        {"a /* b */ c", Slash, R"(a <span class="c">/* b */</span> c)"},
        // Keywords: whole identifiers, any case only in Dash style.
        {"SELECT id FROM t", Dash,
         R"(<span class="k">SELECT</span> id <span class="k">FROM</span> t)"},
        {"SELECT id FROM t", Slash, "SELECT id FROM t"},
        {"format self.x Self", Slash,
         R"(format <span class="k">self</span>.x <span class="k">Self</span>)"},
        // A name right before "(" is a function, unless it is a keyword.
        {"greet(x) greet (x) print(x)", Hash,
         R"(<span class="f">greet</span>(x) greet (x) <span class="k">print</span>(x))"},
        {"_x9(gr\u00f6\u00dfe1)", Slash, "<span class=\"f\">_x9</span>(gr\u00f6\u00dfe1)"},
        // Strings with their quotes; a backslash skips the next character; an open one runs on.
        {R"(s = "a\"b" + 'c')", Slash,
         R"(s = <span class="s">&quot;a\&quot;b&quot;</span> + <span)"
         R"( class="s">&#39;c&#39;</span>)"},
        {R"("# no" # yes)", Hash,
         R"(<span class="s">&quot;# no&quot;</span> <span class="c"># yes</span>)"},
        {"`open // still", Slash, R"(<span class="s">`open // still</span>)"},
        // Numbers start only where no word goes on.
        {"0x1F 3.14 1_000 x2 a.5", Slash,
         R"(<span class="n">0x1F</span> <span class="n">3.14</span> <span class="n">1_000</span>)"
         R"( x2 a.<span class="n">5</span>)"},
        {"\u00e91 \u06631 (7)", Slash, "\u00e91 \u06631 (<span class=\"n\">7</span>)"},
        {"a<b && c>d", Slash, "a&lt;b &amp;&amp; c&gt;d"},
        {"", Hash, ""},
    };
    for (const auto& c : cases) {
        const HighlightedLine got = highlight_code_line(c.line, c.style, false);
        EXPECT_EQ(got.markup, c.markup) << c.line;
        // Block comments in this table close on their own line or are plain text in Hash style.
        // The unclosed backtick string runs to the line's end, yet must not be reported as an open
        // block.
        EXPECT_FALSE(got.block_open) << c.line;
    }
}

TEST(HighlightCode, BlockCommentCarriesAcrossLines) {
    const struct {
        const char* line;
        const char* markup;
        bool open_after;
    } lines[] = {
        {"int a; /* one", R"(<span class="k">int</span> a; <span class="c">/* one</span>)", true},
        {"", "", true},
        {"two \"x\" // 3", R"(<span class="c">two &quot;x&quot; // 3</span>)", true},
        {"four */ int b; /* five */ c",
         R"(<span class="c">four */</span> <span class="k">int</span> b; <span class="c">/* five)"
         R"( */</span> c)",
         false},
    };
    bool open = false;
    for (const auto& l : lines) {
        // The empty second line gives no span but must keep the flag set, or the third line would
        // be coloured as code. The fourth closes the comment, then opens and closes another, so it
        // ends with the flag off.
        const HighlightedLine got = highlight_code_line(l.line, Slash, open);
        EXPECT_EQ(got.markup, l.markup) << l.line;
        EXPECT_EQ(got.block_open, l.open_after) << l.line;
        // Passes on the returned flag, not the expected one, so the chain runs as a real caller's
        // would.
        open = got.block_open;
    }
}

}  // namespace
}  // namespace tav
