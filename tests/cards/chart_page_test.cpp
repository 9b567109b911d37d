/*
 * Checks the pages built from a chart card's fields: which style is picked, which stylesheet goes
 * with it, and the exact markup of bars, columns, line, donut and pie. The data text is split into
 * rows, the style is taken from the field or chosen from those rows, and the page is drawn in the
 * given accents. Full-markup tests pin geometry and animation times for small inputs, while the
 * others search the body for the one detail they cover, so a deliberate change of layout usually
 * means updating both.
 */
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cards/card_kind_pages_p.h"
#include "cards/chart_styles_p.h"

namespace tav {
namespace {

// Both fields are always set here, so a card without a style field has to call chart_page
// directly.
CardPage chart(const std::string& data, const std::string& style,
               const CardAccents& accents = DEEP_ACCENTS) {
    return chart_page({{"data", data}, {"style", style}}, accents);
}

std::vector<ChartRow> chart_items(std::string_view data) {
    std::vector<ChartRow> items;
    while (auto item = next_chart_row(data))
        items.push_back(std::move(*item));
    return items;
}

// `count` lines "L0: 1", "L1: 2", ...
std::string numbered_data(std::size_t count) {
    std::string data;
    for (std::size_t i = 0; i < count; ++i)
        data += fmt::format("L{}: {}\n", i, i + 1);
    return data;
}

TEST(ChartPage, StyleIsTheExactWordOrChosenFromTheItems) {
    const std::string four_shares = "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%";
    const std::string years = "2019: 4\n2020: 5\n2021: 7\n2022: 6\n2023: 9\n2024: 12";
    // An unknown word, including one with other case or spaces, counts as automatic. Four or more
    // rows labelled with years or months give a line, and that comes before the donut: four years
    // of 25% are a line. Percentages give a donut if none is negative, there are few of them and
    // they add up to about 100: 98.6 and 101.4 pass, 98.4 does not. Seven shares adding up to 100
    // are already too many. Otherwise up to seven rows give bars and eight or more give columns.
    const struct {
        std::string style;
        std::string data;
        ChartStyle picked;
    } cases[] = {
        {"auto", four_shares, ChartStyle::Donut},
        {"", "a: 40%\nb: 30%\nc: 28.6%", ChartStyle::Donut},
        {"", "a: 40%\nb: 30%\nc: 28.4%", ChartStyle::Bars},
        {"", "a: 40%\nb: 30%\nc: 31.4 %", ChartStyle::Donut},
        {"", "a: 10%\nb: 10%\nc: 10%\nd: 10%\ne: 20%\nf: 20%\ng: 20%", ChartStyle::Bars},
        {"", "a: -5%\nb: 105%", ChartStyle::Bars},
        {"", "a: 50%\nb: 50 pts", ChartStyle::Bars},
        {"auto", years, ChartStyle::Line},
        {"auto", "2019: 4\n2020: 5\n2021: 7", ChartStyle::Bars},
        {"", "Jan: 3\nFeb: 4\nMar: 2\nApr: 5", ChartStyle::Line},
        {"", "JANUARY: 3\nfebruary: 4\nMarch: 2\nApril: 5", ChartStyle::Line},
        {"", "January: 3\nQ2: 4\nMar: 2\nApr: 5", ChartStyle::Bars},
        {"", "2019: 4\n2020: 5\n2021: 7\n: 6", ChartStyle::Bars},
        {"", "2020: 25%\n2021: 25%\n2022: 25%\n2023: 25%", ChartStyle::Line},
        {"", numbered_data(7), ChartStyle::Bars},
        {"", numbered_data(8), ChartStyle::Columns},
        {"", numbered_data(25), ChartStyle::Columns},
        {"Bars", years, ChartStyle::Line},
        {" bars", years, ChartStyle::Line},
        {"bars ", four_shares, ChartStyle::Donut},
        {"bars", years, ChartStyle::Bars},
        {"columns", four_shares, ChartStyle::Columns},
        {"line", four_shares, ChartStyle::Line},
        {"donut", years, ChartStyle::Donut},
        {"pie", four_shares, ChartStyle::Pie},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pick_chart_style(c.style, chart_items(c.data)), c.picked)
            << "style '" << c.style << "', data " << c.data;
}

TEST(ChartPage, MissingStyleFieldChoosesAutomatically) {
    const CardPage page = chart_page({{"data", "Growth, 45%\nRest, 55%"}}, DEEP_ACCENTS);
    // Donut and pie share this stylesheet, so it takes the centre number, which a pie lacks, to
    // tell that the donut was picked.
    EXPECT_TRUE(page.stylesheet.starts_with(".pie{")) << page.stylesheet;
    EXPECT_NE(page.body.find(R"(class="mid a")"), std::string::npos);
}

TEST(ChartPage, WithoutNumbersShowsHowToAddThem) {
    // With no usable row the hint replaces the chart even when a style is named, and the
    // stylesheet stays empty. The title is still shown.
    const std::string hint =
        R"(<p class="muted" style="font-size:30px">Add numbers, one per line: label, value</p>)";
    const struct {
        CardFields fields;
        std::string body;
    } cases[] = {
        {{}, hint},
        {{{"data", "Version 1.2.3\n\nno digits here"}, {"style", "bars"}}, hint},
        {{{"title", " Sales "}, {"data", "Sales"}}, R"(<h1 class="a">Sales</h1>)" + hint},
    };
    for (const auto& c : cases) {
        const CardPage page = chart_page(c.fields, DEEP_ACCENTS);
        EXPECT_EQ(page.body, c.body);
        EXPECT_EQ(page.stylesheet, "");
    }
}

// Each style's stylesheet is its own file of rules, one per line.
TEST(ChartPage, EachStyleHasItsStylesheet) {
    // Columns have two stylesheets: up to 24 items stand 18px apart, and from 25 on the gap
    // shrinks to 2px.
    const struct {
        std::string style;
        std::string data;
        std::string first_rule;
    } cases[] = {
        {"bars", "a: 1", ".row{display:grid;"},
        {"columns", "a: 1", ".cols{display:flex;align-items:flex-end;gap:18px;height:380px;"},
        {"columns", numbered_data(24), ".cols{display:flex;align-items:flex-end;gap:18px;"},
        {"columns", numbered_data(25), ".cols{display:flex;align-items:flex-end;gap:2px;"},
        {"line", "a: 1", ".chart svg{"},
        {"donut", "a: 1", ".pie{"},
        {"pie", "a: 1", ".pie{"},
    };
    for (const auto& c : cases) {
        const std::string stylesheet = chart(c.data, c.style).stylesheet;
        EXPECT_TRUE(stylesheet.starts_with(c.first_rule)) << c.style << ": " << stylesheet;
        EXPECT_TRUE(stylesheet.ends_with("}\n")) << c.style;
    }
}

TEST(ChartPage, BarsMarkup) {
    // Widths compare absolute values with the largest one, so -5 beside 10 gets 50%. Each row
    // starts 0.18s after the one before, and its bar 0.15s after the row: 0.20 and 0.35, then 0.38
    // and 0.53. The number's data-at and data-dur match the bar's delay and duration, so both grow
    // together.
    const CardPage page = chart_page(
        {{"title", "Q"}, {"data", "A, 10\nB & co, -5"}, {"style", "bars"}}, DEEP_ACCENTS);
    EXPECT_EQ(
        page.body,
        R"(<h1 class="a">Q</h1>)"
        R"(<div class="row a" style="--d:0.20s"><div class="lab">A</div><div class="track">)"
        R"(<div class="bar a" style="width:100.0%;background:#e4572e;--anim:growx;--dur:1.1s;)"
        R"(--d:0.35s"></div></div><div class="val"><span data-count="10" data-dec="0" )"
        R"(data-pre="" data-suf="" data-at="0.35" data-dur="1.10">10</span></div></div>)"
        R"(<div class="row a" style="--d:0.38s"><div class="lab">B &amp; co</div>)"
        R"(<div class="track"><div class="bar a" style="width:50.0%;background:#2e86ab;)"
        R"(--anim:growx;--dur:1.1s;--d:0.53s"></div></div><div class="val"><span )"
        R"(data-count="-5" data-dec="0" data-pre="" data-suf="" data-at="0.53" )"
        R"(data-dur="1.10">-5</span></div></div>)");
}

TEST(ChartPage, ColumnsMarkup) {
    // Each column starts 0.14s after the one before, at 0.35 and 0.49, and its number fades in
    // 0.30s after the column starts. Labels form a second list after the columns, so both lists
    // need the same number of entries to line up.
    EXPECT_EQ(
        chart("A, 10\nB, 0", "columns").body,
        R"(<div class="cols"><div class="col"><div class="colv a" style="--d:0.65s;--anim:fade">)"
        R"(<span data-count="10" data-dec="0" data-pre="" data-suf="" data-at="0.35" )"
        R"(data-dur="1.00">10</span></div><div class="colb a" style="height:100.0%;)"
        R"(background:#e4572e;--d:0.35s;--anim:growy;--dur:1s"></div></div>)"
        R"(<div class="col"><div class="colv a" style="--d:0.79s;--anim:fade"><span )"
        R"(data-count="0" data-dec="0" data-pre="" data-suf="" data-at="0.49" )"
        R"(data-dur="1.00">0</span></div><div class="colb a" style="height:1.0%;)"
        R"(background:#2e86ab;--d:0.49s;--anim:growy;--dur:1s"></div></div></div>)"
        R"(<div class="labs"><div class="a" style="--d:0.30s;--anim:fade">A</div>)"
        R"(<div class="a" style="--d:0.44s;--anim:fade">B</div></div>)");
}

TEST(ChartPage, ZeroStillShowsASliver) {
    // The smallest bar is 1.5% wide and the smallest column 1.0% high. A lone zero is the harder
    // case, because the largest value is then 0 and cannot serve as a divisor.
    const struct {
        std::string style;
        std::string sliver;
    } cases[] = {
        {"bars", R"(style="width:1.5%;)"},
        {"columns", R"(style="height:1.0%;)"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(chart("A: 7\nB: 0", c.style).body.find(c.sliver), std::string::npos) << c.style;
        EXPECT_NE(chart("A: 0", c.style).body.find(c.sliver), std::string::npos) << c.style;
    }
}

TEST(ChartPage, DenseColumnsTakeOneColourAndEveryThirdLabel) {
    const std::string body = chart(numbered_data(25), "").body;
    // The expression needs a name of its own: sregex_iterator keeps a pointer to it, so a
    // temporary would not do.
    const std::regex column_colour(R"(class="colb a" style="height:[0-9.]+%;background:(#\w+);)");
    std::vector<std::string> colours;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), column_colour);
         it != std::sregex_iterator(); ++it)
        colours.push_back((*it)[1]);
    EXPECT_EQ(colours, std::vector<std::string>(25, "#e4572e"));

    // Other elements before this point may also have class "a", so the search for labels starts at
    // their own list.
    const std::string labels_markup = body.substr(body.find(R"(<div class="labs">)"));
    const std::regex label(R"(<div class="a" style="[^"]*">([^<]*)</div>)");
    std::vector<std::string> labels;
    for (auto it = std::sregex_iterator(labels_markup.begin(), labels_markup.end(), label);
         it != std::sregex_iterator(); ++it)
        labels.push_back((*it)[1]);
    // Skipped labels stay as empty elements, which keeps the rest under their columns. The list
    // must therefore hold 25 entries, with text at 0, 3, 6 and so on up to 24.
    std::vector<std::string> expected(25);
    for (std::size_t i = 0; i < 25; i += 3)
        expected[i] = fmt::format("L{}", i);
    EXPECT_EQ(labels, expected);
}

TEST(ChartPage, LineMarkup) {
    EXPECT_EQ(
        chart("2019: 10\n2020: 20", "line", BRIGHT_ACCENTS).body,
        R"(<div class="chart"><svg viewBox="0 0 1000 470">)"
        R"(<line class="grid a" style="--anim:fade;--d:0.20s" x1="40" x2="960" y1="70.0" )"
        R"(y2="70.0"></line>)"
        R"(<line class="grid a" style="--anim:fade;--d:0.20s" x1="40" x2="960" y1="173.3" )"
        R"(y2="173.3"></line>)"
        R"(<line class="grid a" style="--anim:fade;--d:0.20s" x1="40" x2="960" y1="276.7" )"
        R"(y2="276.7"></line>)"
        R"(<line class="grid a" style="--anim:fade;--d:0.20s" x1="40" x2="960" y1="380.0" )"
        R"(y2="380.0"></line>)"
        R"(<path class="area a" style="fill:#ff8a5b;--anim:fade;--dur:1s;--d:1.60s" )"
        R"(d="M40.0,225.0L960.0,70.0L960.0,380.0L40.0,380.0Z"></path>)"
        R"(<path class="ln a" pathLength="1" style="stroke:#ff8a5b;--anim:draw;--dur:1.8s;)"
        R"(--d:0.30s" d="M40.0,225.0L960.0,70.0"></path>)"
        R"(<g class="a" style="--anim:pop;transform-origin:40.0px 225.0px;--d:0.30s">)"
        R"(<circle cx="40.0" cy="225.0" r="11" fill="#ff8a5b" stroke="white" stroke-width="4">)"
        R"(</circle><text x="40.0" y="201.0" text-anchor="middle" font-size="26" )"
        R"(font-weight="700">10</text></g>)"
        R"(<text class="a" style="--anim:fade;--d:0.20s" x="40.0" y="430.0" )"
        R"(text-anchor="middle" font-size="24" opacity=".7">2019</text>)"
        R"(<g class="a" style="--anim:pop;transform-origin:960.0px 70.0px;--d:2.10s">)"
        R"(<circle cx="960.0" cy="70.0" r="11" fill="#ff8a5b" stroke="white" stroke-width="4">)"
        R"(</circle><text x="960.0" y="46.0" text-anchor="middle" font-size="26" )"
        R"(font-weight="700">20</text></g>)"
        R"(<text class="a" style="--anim:fade;--d:0.20s" x="960.0" y="430.0" )"
        R"(text-anchor="middle" font-size="24" opacity=".7">2020</text>)"
        R"(</svg></div>)");
}

TEST(ChartPage, LinePointsSpanThePlot) {
    // The scale runs from the smaller of 0 and the lowest value up to the highest value. Three
    // equal 3s therefore lie at the top, -10 to 10 puts 0 at 225, and -4 and -2 fill the full
    // height, since the top is not raised to 0. Two cases would otherwise divide by zero: a single
    // point, which stays at x 40, and all zeros, which lie on the bottom.
    const struct {
        std::string data;
        std::string line;  // the d of the drawn line
        std::string area;
    } cases[] = {
        {"2020: 5", "M40.0,70.0", "M40.0,70.0L40.0,380.0L40.0,380.0Z"},
        {"a: 3\nb: 3\nc: 3", "M40.0,70.0L500.0,70.0L960.0,70.0",
         "M40.0,70.0L500.0,70.0L960.0,70.0L960.0,380.0L40.0,380.0Z"},
        {"a: -10\nb: 10\nc: 0", "M40.0,380.0L500.0,70.0L960.0,225.0",
         "M40.0,380.0L500.0,70.0L960.0,225.0L960.0,380.0L40.0,380.0Z"},
        {"a: 0\nb: 0", "M40.0,380.0L960.0,380.0",
         "M40.0,380.0L960.0,380.0L960.0,380.0L40.0,380.0Z"},
        {"a: -4\nb: -2", "M40.0,380.0L960.0,70.0",
         "M40.0,380.0L960.0,70.0L960.0,380.0L40.0,380.0Z"},
    };
    for (const auto& c : cases) {
        const std::string body = chart(c.data, "line").body;
        // The line's path is also the beginning of the area's, so the closing quote and tag must
        // be part of the search, or the area alone would satisfy it.
        EXPECT_NE(body.find(R"(" d=")" + c.line + R"("></path>)"), std::string::npos) << body;
        EXPECT_NE(body.find(R"(" d=")" + c.area + R"("></path>)"), std::string::npos) << body;
    }
    const std::string one = chart("2020: 5", "line").body;
    EXPECT_NE(one.find(R"(<circle cx="40.0" cy="70.0")"), std::string::npos);
    // Looks for a second circle after the first; there must be none.
    EXPECT_EQ(one.find("<circle", one.find("<circle") + 1), std::string::npos);
}

TEST(ChartPage, DonutMarkup) {
    // With pathLength 100 the dash lengths are percentages of the ring. Each slice is drawn 0.4
    // short to leave a gap, 60 as 59.60, but the next one starts after the full share, at offset
    // -60. Slices and their legend entries start together, 0.35s apart.
    EXPECT_EQ(
        chart("A: 60%\nB: 40%", "auto").body,
        R"(<div class="pie"><div style="position:relative"><svg viewBox="0 0 380 380">)"
        R"(<circle class="a" pathLength="100" cx="190" cy="190" r="150" fill="none" )"
        R"(stroke="#e4572e" stroke-width="56" stroke-dasharray="59.60 100" )"
        R"(stroke-dashoffset="0.00" style="--anim:seg;--dur:.9s;--d:0.30s"></circle>)"
        R"(<circle class="a" pathLength="100" cx="190" cy="190" r="150" fill="none" )"
        R"(stroke="#2e86ab" stroke-width="56" stroke-dasharray="39.60 100" )"
        R"(stroke-dashoffset="-60.00" style="--anim:seg;--dur:.9s;--d:0.65s"></circle></svg>)"
        R"(<div class="mid a" style="position:absolute;inset:0;display:flex;align-items:center;)"
        R"(justify-content:center;--anim:pop;--d:0.50s"><span data-count="60" data-dec="0" )"
        R"(data-pre="" data-suf="%" data-at="0.50" data-dur="1.20">60%</span></div></div>)"
        R"(<div class="legend"><div class="li a" style="--anim:left;--d:0.30s"><span )"
        R"(class="dot" style="background:#e4572e"></span>A<b><span data-count="60" )"
        R"(data-dec="0" data-pre="" data-suf="%" data-at="0.30" data-dur="0.90">60%</span>)"
        R"(</b></div><div class="li a" style="--anim:left;--d:0.65s"><span class="dot" )"
        R"(style="background:#2e86ab"></span>B<b><span data-count="40" data-dec="0" )"
        R"(data-pre="" data-suf="%" data-at="0.65" data-dur="0.90">40%</span></b></div>)"
        R"(</div></div>)");
}

TEST(ChartPage, DonutCentreCountsUpTheLastLargestItem) {
    // On a tie the later item wins, and the decimals show which one it was: "40.0%" is the third
    // row, not the first. Values compare with their sign, so -1 beats -3.
    const struct {
        std::string data;
        std::string centre;
    } cases[] = {
        {"Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%", "45%"},
        {"a: 30.0%\nb: 40.0%\nc: 30%", "40.0%"},
        {"a: 40%\nb: 20%\nc: 40.0%", "40.0%"},
        {"a: -1\nb: -3", "-1"},
    };
    for (const auto& c : cases) {
        const std::string body = chart(c.data, "donut").body;
        // Only the centre's number ends its div; the legend's sit in "b" elements.
        EXPECT_NE(body.find(R"(data-at="0.50" data-dur="1.20">)" + c.centre + "</span></div>"),
                  std::string::npos)
            << body;
    }
}

TEST(ChartPage, PieFillsTheDiscAndANegativeSliceKeepsASliver) {
    // A stroke 150 wide on radius 75 reaches from the centre to 150, which fills the disc. The
    // negative item counts as 0, so the total is 4 and the shares are 75, 0 and 25. The empty
    // share is still drawn with length 0.10 but takes no room, so the third slice starts at -75 as
    // well. The legend keeps the real -1.
    const std::string body = chart("A: 3\nB: -1\nC: 1", "pie").body;
    EXPECT_EQ(body.find(R"(class="mid)"), std::string::npos);
    for (const char* slice : {
             R"(r="75" fill="none" stroke="#e4572e" stroke-width="150" )"
             R"(stroke-dasharray="74.60 100" stroke-dashoffset="0.00")",
             R"(r="75" fill="none" stroke="#2e86ab" stroke-width="150" )"
             R"(stroke-dasharray="0.10 100" stroke-dashoffset="-75.00")",
             R"(r="75" fill="none" stroke="#f3a712" stroke-width="150" )"
             R"(stroke-dasharray="24.60 100" stroke-dashoffset="-75.00")",
         })
        EXPECT_NE(body.find(slice), std::string::npos) << slice;
    EXPECT_NE(body.find(R"(data-at="0.65" data-dur="0.90">-1</span>)"), std::string::npos);
}

TEST(ChartPage, ItemColoursCycleThroughTheAccents) {
    // Seven items are one more than the six accents, so the last one takes the first colour again.
    const std::string body = chart(numbered_data(7), "bars", BRIGHT_ACCENTS).body;
    const std::regex bar_colour(R"(class="bar a" style="width:[0-9.]+%;background:(#\w+);)");
    std::vector<std::string> colours;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), bar_colour);
         it != std::sregex_iterator(); ++it)
        colours.push_back((*it)[1]);
    EXPECT_EQ(colours, (std::vector<std::string>{"#ff8a5b", "#5bc0eb", "#fde74c", "#9bc53d",
                                                 "#c3a6ff", "#ff6b81", "#ff8a5b"}));
}

}  // namespace
}  // namespace tav
