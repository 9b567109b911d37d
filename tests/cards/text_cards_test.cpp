/*
 * Checks the HTML body, and in places the stylesheet, that each text card kind builds from its
 * fields. Much of what is compared is timing: pages write start times and durations into style
 * attributes, and the expected numbers follow from how many steps, events, words or bytes the
 * fields hold. Small helpers build long inputs and count fragments. The last two tests cut across
 * the kinds, one for escaping and one for the form of the stylesheets.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "cards/card_kind_pages_p.h"
#include "cards/card_kinds.h"

namespace tav {
namespace {

// The kind must be one that new_card knows, because the result is used at once.
CardFields defaults(std::string_view kind) {
    return new_card(kind)->fields;
}

// Counts matches that do not overlap, going on after the end of each one. The part must not be
// empty, or the search would never move forward.
std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Takes text rather than a char, so it can also repeat characters of several bytes.
std::string repeated(std::size_t count, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// The last line ends with a newline too, so tests that count items also show that a final newline
// adds none.
std::string lines_of(std::size_t count, std::string_view line) {
    return repeated(count, std::string(line) + "\n");
}

// A row needs at most five steps of at most 34 characters each; one step more, or one character
// more, gives a column. The case with the accented letters shows that characters are counted, not
// bytes, and that the leading "- " is left out of the count. No steps at all still give a row.
TEST(StepsPage, RowUpToFiveShortStepsElseColumn) {
    const struct {
        std::string steps;
        bool row;
        const char* line_time;
    } cases[] = {
        {lines_of(5, "Short"), true, "--dur:3.20s"},
        {lines_of(6, "Short"), false, "--dur:3.20s"},
        {lines_of(10, "Short"), false, "--dur:3.50s"},
        {std::string(34, 'x'), true, "--dur:0.80s"},
        {std::string(35, 'x'), false, "--dur:0.80s"},
        {"- " + repeated(34, "\u00e9"), true, "--dur:0.80s"},  // 34 characters in 68 bytes
        {"", true, "--dur:0.80s"},
    };
    for (const auto& c : cases) {
        const CardPage page = steps_page({{"steps", c.steps}});
        // The line grows sideways in a row and downwards in a column, and starts at 0.30 s like
        // the first step. Ten steps take 3.50 s, ten times the 0.35 s gap that the next test
        // checks.
        const std::string line =
            c.row ? R"(<div class="hs"><div class="hline a" style="--anim:growx;)"
                  : R"(<div class="vs"><div class="vline a" style="--anim:growy;)";
        EXPECT_NE(page.body.find(line + c.line_time + ";--d:0.30s\"></div>"), std::string::npos)
            << c.steps << page.body;
        // The stylesheet has to change together with the body, or the chosen layout would have no
        // rules.
        EXPECT_TRUE(page.stylesheet.starts_with(c.row ? ".hs{" : ".vs{")) << c.steps;
    }
}

TEST(StepsPage, StepsStartOneGapApart) {
    std::string steps;
    // Ten steps start 0.35 s apart: the tenth number pops at 0.30 + 9 x 0.35 = 3.45 s. The text
    // follows its number by 0.15 s, so 0.45 s for the first and 3.60 s for the last.
    for (int i = 1; i <= 10; ++i)
        steps += "Step **" + std::to_string(i) + "**\n";
    const CardPage page = steps_page({{"title", "How"}, {"steps", steps}});
    EXPECT_TRUE(page.body.starts_with(R"(<h1 class="a">How</h1><div class="vs">)"));
    EXPECT_NE(
        page.body.find(R"(<div class="st"><div class="n a" style="--anim:pop;--d:0.30s">1</div>)"
                       R"(<div class="t a" style="--d:0.45s">Step <strong>1</strong></div></div>)"),
        std::string::npos);
    EXPECT_NE(
        page.body.find(
            R"(<div class="st"><div class="n a" style="--anim:pop;--d:3.45s">10</div>)"
            R"(<div class="t a" style="--d:3.60s">Step <strong>10</strong></div></div></div>)"),
        std::string::npos);
    // The text ends in a newline, which must not make an eleventh step.
    EXPECT_EQ(occurrences(page.body, R"(<div class="st">)"), 10u);
}

TEST(TimelinePage, SplitsDateFromEventAtTheFirstSeparator) {
    // The first colon splits the line even without a blank after it, so "12:30: Lunch" gives the
    // date 12. A colon also wins over a dash that stands before it, as in "2001 - A: B". Dashes
    // split only with blanks around them, which keeps "1969-07-20" whole. With no separator the
    // date is empty and the line is the event.
    const struct {
        const char* line;
        const char* date;
        const char* what;
    } cases[] = {
        {"1903: First powered flight", "1903", "First powered flight"},
        {"1969 - Moon landing", "1969", "Moon landing"},
        {"12:30: Lunch", "12", "30: Lunch"},
        {"Spring \u2013 Bloom", "Spring", "Bloom"},
        {"1969-07-20 - Moon", "1969-07-20", "Moon"},
        {"2001 - A: B", "2001 - A", "B"},
        {"Just a line", "", "Just a line"},
        {"Now: **big**", "Now", "<strong>big</strong>"},
    };
    for (const auto& c : cases) {
        // One event: the axis grows for 1.2 s and passes the event's middle at 0.9 s.
        const CardPage page = timeline_page({{"events", c.line}});
        // The dot appears as the axis reaches it, the date 0.10 s later and the text 0.10 s after
        // that. The date element stays in place even when the date is empty.
        EXPECT_EQ(
            page.body,
            std::string(R"(<div class="tl">)"
                        R"(<div class="axis a" style="--anim:growx;--dur:1.20s;--d:0.30s"></div>)"
                        R"(<div class="ev"><div class="yr a" style="--d:1.00s">)") +
                c.date + R"(</div><div class="dot a" style="--anim:pop;--d:0.90s"></div>)" +
                R"(<div class="tx a" style="--d:1.10s">)" + c.what + "</div></div></div>")
            << c.line;
    }
}

// Four events get 2.00 s of axis, but two get 1.20 s and eight get 3.00 s, so the time does not
// simply grow with the count. A dot waits until the axis reaches the middle of its share: the last
// of four starts at 0.30 + 2.00 x 3.5 / 4 = 2.05 s, the last of eight at 0.30 + 3.00 x 7.5 / 8,
// which rounds to 3.11 s.
TEST(TimelinePage, AxisTimeFollowsTheEventCount) {
    const struct {
        std::size_t events;
        const char* axis;
        const char* last_dot;
    } cases[] = {
        {4, "--dur:2.00s", "--anim:pop;--d:2.05s"},
        {8, "--dur:3.00s", "--anim:pop;--d:3.11s"},
        {2, "--dur:1.20s", "--anim:pop;--d:1.20s"},
    };
    for (const auto& c : cases) {
        const CardPage page = timeline_page({{"events", lines_of(c.events, "1900: x")}});
        EXPECT_NE(page.body.find(c.axis), std::string::npos) << c.events;
        EXPECT_NE(page.body.find(c.last_dot), std::string::npos) << c.events;
        EXPECT_EQ(occurrences(page.body, R"(<div class="ev">)"), c.events);
    }
    const CardPage defaults_page = timeline_page(defaults("timeline"));
    EXPECT_TRUE(defaults_page.body.starts_with(R"(<h1 class="a">A short history of flight</h1>)"));
    // The first date comes at 0.30 s for the start, plus 0.25 s until the axis reaches the middle
    // of the first event, plus the 0.10 s by which a date trails its dot.
    EXPECT_NE(defaults_page.body.find(R"(style="--d:0.65s">1903</div>)"), std::string::npos);
}

TEST(ChecklistPage, BracketsAtTheStartLeaveAnItemOpen) {
    // A done item moves in three beats 0.20 s apart: the line slides in at 0.30 s, the box pops at
    // 0.50 s and the tick is drawn at 0.70 s.
    const std::string done_start =
        R"(<div class="it a" style="--anim:left;--d:0.30s">)"
        R"(<div class="box on a" style="--anim:pop;--d:0.50s">)"
        R"(<svg viewBox="0 0 40 40">)"
        R"(<path class="a" pathLength="1" style="--anim:draw;--dur:.4s;--d:0.70s")"
        R"( d="M7,21 L16,30 L33,10"></path></svg></div><span>)";
    // An open item slides in the same way, but its box is empty and has no animation of its own.
    const std::string open_start =
        R"(<div class="it a open" style="--anim:left;--d:0.30s"><div class="box"></div><span>)";
    // Only brackets at the start of the line, after blanks, count as a mark. In "- [ ] Export" the
    // hyphen comes first, so it is removed as a bullet, the item is done and the brackets stay as
    // text. A whole run of ticks, bullets, stars and hyphens is removed together. A line with
    // nothing but a mark is still an item, with empty text.
    const struct {
        const char* line;
        bool done;
        const char* text;
    } cases[] = {
        {"[ ] Export", false, "Export"},
        {"[ ]", false, ""},
        {"[x] Done", true, "Done"},
        {"  [X]Done  ", true, "Done"},
        {"- [ ] Export", true, "[ ] Export"},
        {"\u2713", true, ""},
        {"\u2714\u2022*-\u2713 Ship **it**", true, "Ship <strong>it</strong>"},
        {"Plain & simple", true, "Plain &amp; simple"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checklist_page({{"items", c.line}}).body,
                  (c.done ? done_start : open_start) + c.text + "</span></div>")
            << c.line;
    }
}

TEST(ChecklistPage, DefaultsTickThreeAndLeaveOneOpen) {
    const CardPage page = checklist_page(defaults("checklist"));
    EXPECT_TRUE(page.body.starts_with(R"(<h1 class="a">Before you hit record</h1>)"));
    // The quote right after the class names keeps open items out of this count, since their class
    // goes on with "open".
    EXPECT_EQ(occurrences(page.body, R"(<div class="it a" )"), 3u);
    EXPECT_EQ(occurrences(page.body, R"(<div class="box on a")"), 3u);
    EXPECT_TRUE(page.body.ends_with(
        R"(<div class="it a open" style="--anim:left;--d:1.95s"><div class="box"></div>)"
        R"(<span>Export and share</span></div>)"));
    EXPECT_NE(page.stylesheet.find(".open{opacity:.6}\n"), std::string::npos);
}

// Two items are 0.55 s apart, which puts b at 0.85 s; if the two blank lines counted, it would
// start at 1.95 s. Ten items close up to 0.35 s, so the last starts at 0.30 + 9 x 0.35 = 3.45 s.
TEST(ChecklistPage, GapShrinksWithManyItemsAndBlankLinesDoNotCount) {
    const struct {
        std::string items;
        const char* last_start;
    } cases[] = {
        {"a\r\n\r\n  \nb", R"(<div class="it a" style="--anim:left;--d:0.85s">)"},
        {lines_of(10, "x"), R"(<div class="it a" style="--anim:left;--d:3.45s">)"},
    };
    for (const auto& c : cases) {
        const std::string body = checklist_page({{"items", c.items}}).body;
        EXPECT_NE(body.rfind(c.last_start), std::string::npos) << c.items;
        // Both searches must meet at the same place, which proves that the expected time belongs
        // to the last item.
        EXPECT_EQ(body.rfind(c.last_start), body.rfind(R"(<div class="it a")")) << c.items;
    }
}

// Words start at 0.40 s and follow 0.22 s apart, so the tenth comes at 2.38 s and the eleventh at
// 2.60 s. The author line waits for one more gap and 0.20 s: 0.40 + 11 x 0.22 + 0.20 = 3.02 s.
TEST(QuotePage, DefaultsMakeElevenWordsWithTwoBold) {
    const CardPage page = quote_page(defaults("quote"));
    EXPECT_TRUE(page.body.starts_with(
        R"(<div class="q"><div class="mark a" style="--anim:pop">“</div><div class="qt">)"
        R"(<span class="w a" style="--dur:.5s;--d:0.40s">The </span>)"));
    EXPECT_EQ(occurrences(page.body, R"(<span class="w a")"), 11u);
    // One bold passage covers two words and counts twice, because each word has its own span and
    // the bold element has to close inside it.
    EXPECT_EQ(occurrences(page.body, "<strong>"), 2u);
    EXPECT_NE(page.body.find(R"(--d:2.38s"><strong>invent</strong> </span>)"), std::string::npos);
    EXPECT_TRUE(page.body.ends_with(
        R"(--d:2.60s"><strong>it</strong>. </span></div>)"
        R"(<div class="by a" style="--anim:left;--d:3.02s">— Alan Kay<span>, Computer)"
        R"( scientist</span></div></div>)"));
}

// The bold state is kept between words, closed at the end of one span and opened again in the
// next. A pair of stars standing alone still takes a word's place and time: in the third case it
// gives a blank span at 0.40 s and the bold word follows at 0.62 s. Bold that is never closed
// still ends with its word.
TEST(QuotePage, BoldSwitchCarriesFromWordToWord) {
    const struct {
        const char* quote;
        const char* words;  // the content of the words' element
    } cases[] = {
        {"**a b** c", R"(<span class="w a" style="--dur:.5s;--d:0.40s"><strong>a</strong> </span>)"
                      R"(<span class="w a" style="--dur:.5s;--d:0.62s"><strong>b</strong> </span>)"
                      R"(<span class="w a" style="--dur:.5s;--d:0.84s">c </span>)"},
        {"x**y**z",
         R"(<span class="w a" style="--dur:.5s;--d:0.40s">x<strong>y</strong>z </span>)"},
        {"**\u3000<a>",
         R"(<span class="w a" style="--dur:.5s;--d:0.40s"> </span>)"
         R"(<span class="w a" style="--dur:.5s;--d:0.62s"><strong>&lt;a&gt;</strong> </span>)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const CardPage page = quote_page({{"quote", c.quote}});
        EXPECT_EQ(page.body,
                  std::string(R"(<div class="q"><div class="mark a" style="--anim:pop">“</div>)"
                              R"(<div class="qt">)") +
                      c.words + "</div></div>")
            << c.quote;
    }
}

// An author of blanks counts as none, and the role is then dropped too. Both texts are trimmed.
// With one word the line starts at 0.40 + 0.22 + 0.20 = 0.82 s, with no words at 0.60 s.
TEST(QuotePage, ByLineNeedsAnAuthor) {
    const struct {
        CardFields fields;
        const char* end;
    } cases[] = {
        {{{"quote", "Hi"}, {"role", "Critic"}}, R"(Hi </span></div></div>)"},
        {{{"quote", "Hi"}, {"author", "  "}, {"role", "Critic"}}, R"(Hi </span></div></div>)"},
        {{{"quote", "Hi"}, {"author", " Kay "}},
         R"(Hi </span></div><div class="by a" style="--anim:left;--d:0.82s">— Kay</div></div>)"},
        {{{"author", "Kay"}, {"role", " Critic "}},
         R"(<div class="by a" style="--anim:left;--d:0.60s">— Kay<span>, Critic</span></div>)"
         R"(</div>)"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(quote_page(c.fields).body.ends_with(c.end)) << quote_page(c.fields).body;
    // Fifty words stagger by the smallest gap.
    const std::string body = quote_page({{"quote", lines_of(50, "w")}, {"author", "A"}}).body;
    // Fifty words are 0.06 s apart, so the last starts at 0.40 + 49 x 0.06 = 3.34 s.
    EXPECT_NE(body.find(R"(--d:3.34s">w </span></div>)"), std::string::npos);
    // The author line follows by the same rule as in short quotes: 0.40 + 50 x 0.06 + 0.20 = 3.60
    // s.
    EXPECT_NE(body.find(R"(<div class="by a" style="--anim:left;--d:3.60s">)"), std::string::npos);
}

TEST(CodePage, DefaultsAreGuessedAsHashComments) {
    const CardPage page = code_page(defaults("code"));
    // The first line has 16 characters, hence 16 typing steps. Two of the raw strings use a tilde
    // delimiter because the second holds a parenthesis followed by a quote, which would end a
    // plain raw string.
    EXPECT_TRUE(page.body.starts_with(
        R"(<div class="win a" style="--anim:pop;--dur:.6s"><div class="bar">)"
        R"(<i style="background:#ff5f57"></i>)"
        R"(<i style="background:#febc2e"></i><i style="background:#28c840"></i>)"
        R"(<span>hello.py</span></div><pre>)"
        R"~(<span class="l a")~"
        R"~( style="--anim:wipe;--dur:0.48s;--d:0.50s;animation-timing-function:steps(16,end)">)~"
        R"(<span class="no">1</span>)"
        R"(<span class="k">def</span> <span class="f">greet</span>(name):</span>)"));
    EXPECT_NE(
        page.body.find(R"(<span class="no">2</span>    <span class="c"># Say hello</span></span>)"),
        std::string::npos);
    // The f before the string stays outside its span, and the braces inside get no colour of their
    // own.
    EXPECT_NE(page.body.find(R"(<span class="no">3</span>    <span class="k">return</span> f)"
                             R"(<span class="s">&quot;Hello, {name}!&quot;</span></span>)"),
              std::string::npos);
    EXPECT_TRUE(page.body.ends_with(
        R"(<span class="no">5</span><span class="k">print</span>(<span class="f">greet</span>()"
        R"(<span class="s">&quot;world&quot;</span>))</span></pre></div>)"));
    EXPECT_TRUE(page.stylesheet.starts_with("#card{padding:20px 40px 56px}\n"));
}

// A given language decides alone, with blanks trimmed and case ignored: "def f():" marked as js
// uses Slash. Without one the code is searched for signs. A shebang counts only as the very first
// characters, "import os" loses its meaning as a sign once a semicolon or braces appear, and an
// upper-case SELECT with FROM means Dash. Slash is what remains when nothing is recognised.
TEST(CodePage, CommentStyleFromTheLanguageOrGuessedFromTheCode) {
    // The last line shows the style: only its own marker starts a comment.
    const std::string probe = "\n# a // b -- c";
    const std::string hash = R"(<span class="c"># a // b -- c</span>)";
    const std::string slash = R"(# a <span class="c">// b -- c</span>)";
    const std::string dash = R"(# a // b <span class="c">-- c</span>)";
    const struct {
        const char* code;
        const char* language;
        // Refers to one of the three strings above, which live until the test ends.
        const std::string& probe_markup;
    } cases[] = {
        {"#!/bin/sh", "", hash},
        {" #!/bin/sh", "", slash},
        {"DEF f():", "", hash},
        {"if a:\n    x\nelif b:", "", hash},
        {"import os", "", hash},
        {"import os;", "", slash},
        {"import {a} from 'b'", "", slash},
        {"SELECT name FROM people", "", dash},
        {"select 1", "", slash},
        {"int main()", "", slash},
        {"", "", slash},
        {"def f():", "js", slash},
        {"x", " Python ", hash},
        {"x", "DOCKERFILE", hash},
        {"x", "sql", dash},
        {"x", "Haskell", dash},
        {"SELECT 1 FROM t", "rust", slash},
    };
    for (const auto& c : cases) {
        const std::string body =
            code_page({{"code", c.code + probe}, {"language", c.language}}).body;
        // The closing tags tie the match to the last line, where the probe stands.
        EXPECT_NE(body.find(c.probe_markup + "</span></pre>"), std::string::npos)
            << c.code << " / " << c.language << "\n"
            << body;
    }
}

// The total time is shared out by bytes, held within limits for each line, and lines follow one
// another after a pause. In "abcd, empty, ef" the total is 1.5 s for six bytes: the first line
// takes 1.00 s from 0.50 s, a 0.05 s pause puts the empty one at 1.55 s, and its 0.25 s with a
// pause of 0.10 s puts the last at 1.90 s.
TEST(CodePage, TypingTimeSharedByLineLength) {
    const struct {
        std::string code;
        // Steps count characters while time counts bytes: two accented letters and the carriage
        // return make three steps from five bytes. An empty line gets one step, because CSS does
        // not accept zero.
        const char* line;  // the style of one line's span
    } cases[] = {
        // 10 bytes: 1.5 s in all, the line clamped to 1.2 s.
        {"0123456789", "--dur:1.20s;--d:0.50s;animation-timing-function:steps(10,end)"},
        // 300 bytes: 7 s in all, so ten of them take 0.23 s.
        {std::string(290, 'x') + "\n0123456789",
         "--dur:0.23s;--d:1.75s;animation-timing-function:steps(10,end)"},
        // An empty line takes the shortest time and the pause after it is longer.
        {"abcd\n\nef", "--dur:0.25s;--d:1.55s;animation-timing-function:steps(1,end)"},
        {"abcd\n\nef", "--dur:0.50s;--d:1.90s;animation-timing-function:steps(2,end)"},
        // Tabs are four spaces; trailing white space goes; a carriage return stays in its line.
        {"\tx\n\n \t\n", "--dur:1.20s;--d:0.50s;animation-timing-function:steps(5,end)"},
        {"\u00e9\u00e9\r\nb", "--dur:1.20s;--d:0.50s;animation-timing-function:steps(3,end)"},
        {"", "--dur:1.20s;--d:0.50s;animation-timing-function:steps(1,end)"},
    };
    for (const auto& c : cases) {
        const std::string body = code_page({{"code", c.code}}).body;
        EXPECT_NE(body.find(c.line), std::string::npos) << c.code << "\n" << body;
    }
    // The blank lines at the end are gone, so one line is left, not three.
    EXPECT_EQ(occurrences(code_page({{"code", "\tx\n\n \t\n"}}).body, R"(<span class="l a")"), 1u);
    EXPECT_NE(code_page({{"code", "\tx"}}).body.find(R"(<span class="no">1</span>    x</span>)"),
              std::string::npos);
}

// Each line is an element of its own, so the comment's span closes at the end of the first line
// and opens again on the second, with the open state handed on between them.
TEST(CodePage, BlockCommentRunsIntoTheNextLine) {
    const std::string body =
        code_page({{"code", "a(); /* one\ntwo */ b();"}, {"language", "js"}}).body;
    EXPECT_NE(body.find(R"(<span class="no">1</span>)"
                        R"(<span class="f">a</span>(); <span class="c">/* one</span></span>)"),
              std::string::npos);
    EXPECT_NE(body.find(R"(<span class="no">2</span>)"
                        R"(<span class="c">two */</span> <span class="f">b</span>();</span>)"),
              std::string::npos);
}

TEST(LowerThirdPage, BoxColoursFollowTheInk) {
    // The two expected stylesheets share everything except the background and text colour of the
    // box, which are put in between these halves.
    const std::string sheet_start =
        "#card{padding:20px}\n.lt{display:flex;align-items:stretch}\n"
        ".acc{width:16px;background:var(--c1);border-radius:6px 0 0 6px;transform-origin:bottom}\n";
    const std::string sheet_end =
        ";padding:24px 44px 26px 32px;border-radius:0 18px 18px 0}\n"
        ".nm{font-size:52px;font-weight:800;line-height:1.1}\n"
        ".rl{font-size:30px;margin-top:8px;opacity:.75}\n";
    // The box contrasts with the ink: light ink gives a nearly white box with dark text, dark ink
    // a dark box with white text. Empty fields keep their elements and times, so the layout has
    // the same parts with nothing in them.
    const struct {
        CardFields fields;
        bool light_ink;
        std::string stylesheet;
        std::string body;
    } cases[] = {
        {defaults("lower_third"), true,
         sheet_start + ".box{background:rgba(250,250,252,.96);color:#16181f" + sheet_end,
         R"(<div class="lt"><div class="acc a" style="--anim:growy;--dur:.45s"></div>)"
         R"(<div class="box a" style="--anim:wipe;--dur:.7s;--d:0.30s">)"
         R"(<div class="nm a" style="--anim:left;--d:0.60s">Dr. Maya Chen</div>)"
         R"(<div class="rl a" style="--anim:fade;--d:0.95s">Plant biologist</div></div></div>)"},
        {{},
         false,
         sheet_start + ".box{background:rgba(22,24,32,.94);color:#ffffff" + sheet_end,
         R"(<div class="lt"><div class="acc a" style="--anim:growy;--dur:.45s"></div>)"
         R"(<div class="box a" style="--anim:wipe;--dur:.7s;--d:0.30s">)"
         R"(<div class="nm a" style="--anim:left;--d:0.60s"></div>)"
         R"(<div class="rl a" style="--anim:fade;--d:0.95s"></div></div></div>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lower_third_page(c.fields, c.light_ink), (CardPage{c.stylesheet, c.body}));
}

// Headline words start at 0.20 s, 0.16 s apart. The subline waits for all of them plus 0.30 s, so
// three words give 0.20 + 3 x 0.16 + 0.30 = 0.98 s, and the button comes 0.50 s later at 1.48 s.
// With a blank subline the button still keeps its time: one word puts it at 0.66 + 0.50 = 1.16 s.
// The headline element stays even when all the fields are empty.
TEST(EndCardPage, SublineAndButtonKeepTheirStarts) {
    const struct {
        CardFields fields;
        std::string body;
    } cases[] = {
        {defaults("end_card"),
         R"(<div class="hl">)"
         R"(<span class="w a" style="--anim:pop;--dur:.6s;--d:0.20s">Thanks </span>)"
         R"(<span class="w a" style="--anim:pop;--dur:.6s;--d:0.36s">for </span>)"
         R"(<span class="w a" style="--anim:pop;--dur:.6s;--d:0.52s">watching </span></div>)"
         R"(<div class="sl a" style="--d:0.98s">Next: how roots find water</div>)"
         R"(<div class="cta a" style="--anim:pop;--dur:.7s;--d:1.48s">Subscribe</div>)"},
        {{{"subline", " **Next** "}, {"action", " Go "}},
         R"(<div class="hl"></div><div class="sl a" style="--d:0.50s"><strong>Next</strong></div>)"
         R"(<div class="cta a" style="--anim:pop;--dur:.7s;--d:1.00s">Go</div>)"},
        {{{"headline", "Bye"}, {"subline", "  "}, {"action", "Go"}},
         R"(<div class="hl"><span class="w a" style="--anim:pop;--dur:.6s;--d:0.20s">Bye </span>)"
         R"(</div>)"
         R"(<div class="cta a" style="--anim:pop;--dur:.7s;--d:1.16s">Go</div>)"},
        {{}, R"(<div class="hl"></div>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(end_card_page(c.fields).body, c.body);
}

TEST(EquationPage, CaptionOnlyWhenGiven) {
    // Shared by the three cases, so a caption must leave the equation's markup and timing as they
    // are. The formula is the converter's output set inside a block-level math element.
    const std::string equation =
        R"(<div class="eq a" style="--anim:wipe;--dur:1.6s;animation-timing-function:ease-in-out">)"
        R"(<math display="block"><mrow><mi>E</mi><mo>=</mo><mi>m</mi><msup><mi>c</mi><mrow>)"
        R"(<mn>2</mn>)"
        R"(</mrow></msup></mrow></math></div>)";
    // A caption of blanks counts as none and adds no element. One with text starts at 1.50 s and
    // may hold bold.
    const struct {
        CardFields fields;
        std::string body;
    } cases[] = {
        {{{"equation", "E = mc^2"}, {"caption", " "}}, equation},
        {defaults("equation"),
         equation +
             R"(<div class="cap a" style="--d:1.50s">Energy equals mass times the speed of light)"
             R"( squared</div>)"},
        {{{"equation", "E = mc^2"}, {"caption", "**E** is energy"}},
         equation + R"(<div class="cap a" style="--d:1.50s"><strong>E</strong> is energy</div>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equation_page(c.fields).body, c.body);
}

// Every text taken from a field reaches the page escaped.
TEST(TextCardPages, FieldTextArrivesEscaped) {
    // Has the four characters that need escaping here, but no blank and no colon. It therefore
    // stays a single word in quotes and headlines, and the timeline splits between its two copies
    // and not inside one.
    const std::string raw = R"(<b>&"x")";
    const std::string safe = "&lt;b&gt;&amp;&quot;x&quot;";
    const struct {
        const char* kind;
        // Puts page builders with different parameters behind one call. The lambdas refer to the
        // raw text above, so they must run within this test.
        std::function<CardPage()> page;
        std::size_t copies;
    } cases[] = {
        {"steps",
         [&] {
             return steps_page({{"title", raw}, {"steps", raw}});
         },
         2},
        {"timeline",
         [&] {
             return timeline_page({{"events", raw + ": " + raw}});
         },
         2},
        {"checklist",
         [&] {
             return checklist_page({{"items", raw + "\n[ ] " + raw}});
         },
         2},
        {"quote",
         [&] {
             return quote_page({{"quote", raw}, {"author", raw}, {"role", raw}});
         },
         3},
        {"code",
         [&] {
             return code_page({{"title", raw}});
         },
         1},
        {"lower third",
         [&] {
             return lower_third_page({{"name", raw}, {"role", raw}}, true);
         },
         2},
        {"end card",
         [&] {
             return end_card_page({{"headline", raw}, {"subline", raw}, {"action", raw}});
         },
         3},
        {"equation",
         [&] {
             return equation_page({{"caption", raw}});
         },
         1},
    };
    for (const auto& c : cases) {
        const CardPage page = c.page();
        EXPECT_EQ(occurrences(page.body, safe), c.copies) << c.kind << "\n" << page.body;
        // Catches a copy that arrives unescaped beside the counted ones; the page's own bold uses
        // another element, so it does not match.
        EXPECT_EQ(page.body.find("<b>"), std::string::npos) << c.kind;
    }
    // Code needs a check of its own: the highlighter wraps the quoted part in a span, so the
    // escaped text is no longer in one piece.
    EXPECT_NE(code_page({{"code", raw}})
                  .body.find(R"(&lt;b&gt;&amp;<span class="s">&quot;x&quot;</span>)"),
              std::string::npos);
}

// The page puts each kind's stylesheet after the shared rules: whole rules, one a line.
TEST(TextCardPages, StylesheetsHoldOneRuleALine) {
    // Steps appear twice because the row and the column have different stylesheets.
    const CardPage pages[] = {
        steps_page({}),
        steps_page({{"steps", lines_of(6, "x")}}),
        timeline_page({}),
        checklist_page({}),
        quote_page({}),
        code_page({}),
        lower_third_page({}, true),
        end_card_page({}),
        equation_page({}),
    };
    for (const CardPage& page : pages) {
        // Has to stop the test: the loop below steps over one newline after each rule, and a sheet
        // without a final newline would make it step past the end.
        ASSERT_TRUE(page.stylesheet.ends_with("}\n")) << page.stylesheet;
        std::string_view rest = page.stylesheet;
        while (!rest.empty()) {
            const std::string_view rule = rest.substr(0, rest.find('\n'));
            // One opening brace on a line means that no rule shares its line with another or is
            // nested in one.
            EXPECT_EQ(occurrences(rule, "{"), 1u) << rule;
            EXPECT_TRUE(rule.ends_with("}") && !rule.starts_with("{")) << rule;
            // Removes the rule and its newline, so the loop ends exactly when the text is used up.
            rest.remove_prefix(rule.size() + 1);
        }
    }
}

}  // namespace
}  // namespace tav
