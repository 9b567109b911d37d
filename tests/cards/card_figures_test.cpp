/*
 * Compares the HTML and the opening stylesheet rules that stat_page, table_page, compare_page and
 * chart_page build from a card's fields with exact strings. The tests of a single kind feed in
 * field maps and match whole bodies or telling fragments, so a change in markup, attribute order
 * or the decimals of a delay shows up as a mismatch. The last two tests hold the four functions
 * behind one callable type and put the same escaping and missing-field checks to each. No state
 * passes between calls: fields go in and a CardPage comes out.
 */
#include <functional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cards/card_kind_pages_p.h"

namespace tav {
namespace {

// The stroke expected right after the number in all three stat bodies, whatever the value is.
// pathLength="1" rescales the path so that a dash offset of 1, where the draw keyframes start,
// equals its whole length. It starts at 1.20s and runs for .9s, so the label at 1.40s comes in
// while it is still being drawn.
const std::string swoosh =
    R"(<svg class="sw" viewBox="0 0 600 34" preserveAspectRatio="none"><path class="a" )"
    R"(pathLength="1" style="--anim:draw;--dur:.9s;--d:1.20s" d="M6,24 C150,6 420,4 594,20">)"
    R"(</path></svg>)";

// Fields are trimmed before use: " 87% " becomes a count of 87 with the suffix "%", while "N/A"
// has no number to count and stands as plain text. A note of blanks alone leaves its div out, but
// the number and label divs are there even for an empty map.
TEST(StatPage, BigNumberCountsUpAndAWordShowsAsWritten) {
    const struct {
        CardFields fields;
        std::string body;
    } cases[] = {
        {{{"value", " 87% "}, {"label", "of cells **grow**"}, {"note", "   "}},
         R"(<div class="big a" style="--anim:pop;--dur:.8s;--ems:2.23">)"
         R"(<span data-count="87" data-dec="0" data-pre="" data-suf="%" data-at="0.20" )"
         R"(data-dur="1.60">87%</span></div>)" +
             swoosh +
             R"(<div class="label a" style="--d:1.40s">of cells <strong>grow</strong>)"
             R"(</div>)"},
        {{{"value", "N/A"}, {"label", " Data "}, {"note", " per year "}},
         R"(<div class="big a" style="--anim:pop;--dur:.8s;--ems:2.20">N/A</div>)" + swoosh +
             R"(<div class="label a" style="--d:1.40s">Data</div>)"
             R"(<div class="note muted a" style="--anim:fade;--d:2.00s">per year</div>)"},
        {{},
         R"(<div class="big a" style="--anim:pop;--dur:.8s;--ems:1.00"></div>)" + swoosh +
             R"(<div class="label a" style="--d:1.40s"></div>)"},
    };
    for (const auto& c : cases) {
        const CardPage page = stat_page(c.fields);
        EXPECT_EQ(page.body, c.body);
        EXPECT_TRUE(page.stylesheet.starts_with("#card{text-align:center}\n"));
    }
    // The searched text begins at data-sep, so this checks that a comma in the number sets the
    // flag and that the visible text keeps its dollar sign and comma. The attributes before it are
    // left unchecked.
    EXPECT_NE(stat_page({{"value", "$1,200"}}).body.find(R"(data-sep="1">$1,200</span>)"),
              std::string::npos);
}

// Cells may be split by pipes, tabs or commas; a row of dashes under the header and blank lines
// yield no table row. A body cell gets the num class by its own text, a header only when no cell
// below it speaks against it: "7" is marked while Score is not, because Ann's padded cell is
// empty. With no data rows the second header is marked. The first column stays unmarked even when
// it holds 1 or 5. Rows start at 0.35s and follow 0.22s apart, so the second is at 0.57s.
TEST(TablePage, HeaderRowAndDataRows) {
    const struct {
        CardFields fields;
        std::string body;
    } cases[] = {
        {{{"rows", "a|b|c\n|---|---|\n1|x|3"}},
         R"(<table><thead><tr class="a" style="--anim:fade"><th>a</th><th>b</th>)"
         R"(<th class="num">c</th></tr></thead><tbody><tr class="a" style="--anim:left;)"
         R"(--d:0.35s"><td>1</td><td>x</td><td class="num">3</td></tr></tbody></table>)"},
        // Short rows are padded (and keep their column from counting as numeric), long rows cut.
        {{{"title", "T"}, {"rows", "Name\tScore\nAnn\nBo\t7\t9"}},
         R"(<h1 class="a">T</h1><table><thead><tr class="a" style="--anim:fade"><th>Name</th>)"
         R"(<th>Score</th></tr></thead><tbody><tr class="a" style="--anim:left;--d:0.35s">)"
         R"(<td>Ann</td><td></td></tr><tr class="a" style="--anim:left;--d:0.57s"><td>Bo</td>)"
         R"(<td class="num">7</td></tr></tbody></table>)"},
        {{{"rows", "**Item**, Cost\r\n5, $3"}},
         R"(<table><thead><tr class="a" style="--anim:fade"><th><strong>Item</strong></th>)"
         R"(<th class="num">Cost</th></tr></thead><tbody><tr class="a" style="--anim:left;)"
         R"(--d:0.35s"><td>5</td><td class="num">$3</td></tr></tbody></table>)"},
        {{{"rows", "only | header"}},
         R"(<table><thead><tr class="a" style="--anim:fade"><th>only</th>)"
         R"(<th class="num">header</th></tr></thead><tbody></tbody></table>)"},
        {{{"title", "T"}, {"rows", "\n  \r\n\n"}}, R"(<h1 class="a">T</h1>)"},
        {{{"rows", "\n  \r\n\n"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const CardPage page = table_page(c.fields);
        EXPECT_EQ(page.body, c.body);
        // The stylesheet is expected even when no rows leave the body empty, so it does not depend
        // on the data.
        EXPECT_TRUE(page.stylesheet.starts_with("table{")) << page.stylesheet;
    }
}

// The tested cell sits in the second column, since the first is not marked even for numbers. It is
// the only data cell there, so it alone decides the header's class too. The pipes in the input
// also keep the comma of "1,200.50" from splitting the cell. One literal is broken in two before
// its 9 because a hex escape takes in every hex digit that follows it.
TEST(TablePage, NumericCellsHaveAShortSignAndUnit) {
    const struct {
        const char* cell;
        bool numeric;
    } cases[] = {
        {"45", true},
        {"$12", true},
        {"3.5%", true},
        {"12 kg", true},
        {"-4", true},
        {"1,200.50", true},
        {"\xE2\x82\xAC"
         "9",
         false},
        {"USD 12", false},
        {"12 apples", false},
        {"N/A", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::string body = table_page({{"rows", std::string("h|v\nx|") + c.cell}}).body;
        const std::string numeric = R"(<td class="num">)" + std::string(c.cell) + "</td>";
        // Comparing two truth values checks both directions: a numeric cell must have the marked
        // form, and any other cell must not.
        EXPECT_EQ(body.find(numeric) != std::string::npos, c.numeric) << c.cell;
        EXPECT_EQ(body.find(R"(<th class="num">v</th>)") != std::string::npos, c.numeric) << c.cell;
    }
}

TEST(TablePage, RowsStartCloserTogetherInLongTables) {
    std::string rows = "n,v\n";
    for (int r = 0; r < 20; ++r)
        rows += fmt::format("row,{}\n", r);
    const std::string body = table_page({{"rows", rows}}).body;
    // 2.5 s spread over 20 rows: 0.125 s apart.
    EXPECT_NE(body.find(R"(--d:0.35s"><td>row</td><td class="num">0</td>)"), std::string::npos);
    // Row 4 starts at 0.35 + 4 * 0.125 = 0.85, where the 0.22s step of short tables would give
    // 1.23. Its delay is exact to two decimals, unlike row 1 at 0.475, so the check does not hang
    // on rounding.
    EXPECT_NE(body.find(R"(--d:0.85s"><td>row</td><td class="num">4</td>)"), std::string::npos);
}

// Leading "- " marks are stripped and the empty line makes no point. Points start 0.40s after
// their side and follow 0.25s apart, so the left ones come at 0.40s and 0.65s. A side with a title
// and no lines gets only its heading.
TEST(ComparePage, TwoSidesAroundVs) {
    EXPECT_EQ(compare_page({{"left_title", "Plants"},
                            {"left", "- Make food\n\n- Stay put"},
                            {"right_title", "**Animals**"}})
                  .body,
              R"(<div class="cmp"><div class="side a" style="--c:var(--c2);--anim:left;--d:0.00s">)"
              R"(<h2>Plants</h2><div class="pt a" style="--d:0.40s">Make food</div>)"
              R"(<div class="pt a" style="--d:0.65s">Stay put</div></div>)"
              R"(<div class="vs a" style="--anim:pop;--d:0.50s">vs</div>)"
              R"(<div class="side a" style="--c:var(--c1);--anim:rise;--d:0.90s">)"
              R"(<h2><strong>Animals</strong></h2></div></div>)");
    // The right side starts at 0.90s even with the left one empty, so its third point comes at
    // 0.90 + 0.40 + 2 * 0.25 = 1.80s.
    const CardPage right = compare_page({{"right", "a\nb\nc"}});
    EXPECT_NE(right.body.find(R"(<div class="pt a" style="--d:1.80s">c</div>)"), std::string::npos);
    EXPECT_TRUE(right.stylesheet.starts_with(".cmp{")) << right.stylesheet;
}

using Builder = std::function<CardPage(const CardFields&)>;

// chart_page also needs an accent set, so it does not fit Builder by itself; this fixes that
// argument and leaves the fields as the only input.
CardPage chart_with_deep_accents(const CardFields& fields) {
    return chart_page(fields, DEEP_ACCENTS);
}

// The text holds angle brackets, double quotes and an ampersand but no pipe, comma, tab or
// newline, so the table cases keep it in one cell. The "line number" case puts it after the digit
// instead of in the label, since a chart prints that part as well.
TEST(FigurePages, FieldTextArrivesEscaped) {
    const std::string text = R"(<i a="1">&</i>)";
    const std::string escaped = "&lt;i a=&quot;1&quot;&gt;&amp;&lt;/i&gt;";
    const struct {
        const char* kind;
        Builder build;
        CardFields fields;
    } cases[] = {
        {"bars",
         chart_with_deep_accents,
         {{"title", text}, {"data", text + ": 1"}, {"style", "bars"}}},
        {"columns", chart_with_deep_accents, {{"data", text + ": 1"}, {"style", "columns"}}},
        {"line", chart_with_deep_accents, {{"data", text + ": 1"}, {"style", "line"}}},
        {"donut", chart_with_deep_accents, {{"data", text + ": 1"}, {"style", "donut"}}},
        {"pie", chart_with_deep_accents, {{"data", text + ": 1"}, {"style", "pie"}}},
        {"line number", chart_with_deep_accents, {{"data", "a: 1" + text}, {"style", "line"}}},
        {"stat value", stat_page, {{"value", text}}},
        {"stat label", stat_page, {{"value", "1"}, {"label", text}}},
        {"stat note", stat_page, {{"value", "1"}, {"note", text}}},
        {"table header", table_page, {{"rows", text + "|x"}}},
        {"table cell", table_page, {{"rows", "x|y\n" + text + "|1"}}},
        {"compare title", compare_page, {{"left_title", text}}},
        {"compare line", compare_page, {{"right", text}}},
    };
    for (const auto& c : cases) {
        const std::string body = c.build(c.fields).body;
        EXPECT_NE(body.find(escaped), std::string::npos) << c.kind << ": " << body;
        // Finding the escaped form is not enough, because a page may show the same text twice;
        // this also rules out a raw copy beside it.
        EXPECT_EQ(body.find("<i "), std::string::npos) << c.kind << ": " << body;
    }
}

// Whole CardPage values are compared, so neither the body nor the stylesheet may tell a key that
// is absent from one that holds an empty string.
TEST(FigurePages, MissingFieldReadsAsEmpty) {
    const struct {
        const char* kind;
        Builder build;
        CardFields empty;
    } cases[] = {
        {"chart", chart_with_deep_accents, {{"title", ""}, {"data", ""}, {"style", ""}}},
        {"stat", stat_page, {{"value", ""}, {"label", ""}, {"note", ""}}},
        {"table", table_page, {{"title", ""}, {"rows", ""}}},
        {"compare",
         compare_page,
         {{"left_title", ""}, {"left", ""}, {"right_title", ""}, {"right", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.build(c.empty), c.build({})) << c.kind;
}

}  // namespace
}  // namespace tav
