/*
 * Checks that count_up_span builds one HTML span from a number, a start time and a duration. Each
 * table row fixes the whole string, so attribute order, decimals and escaping are all pinned.
 */
#include "cards/count_up.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(CountUp, SpanCarriesTheNumberAndShowsItsFinalText) {
    const struct {
        ChartNumber number;
        float at;
        float dur;
        std::string span;
    } cases[] = {
        {{"$", "", 1200.0, 0, true},
         0.2f,
         1.6f,
         R"(<span data-count="1200" data-dec="0" data-pre="$" data-suf="" data-at="0.20" )"
         R"(data-dur="1.60" data-sep="1">$1,200</span>)"},
        {{"", "%", 45.0, 0, false},
         0.0f,
         1.2f,
         R"(<span data-count="45" data-dec="0" data-pre="" data-suf="%" data-at="0.00" )"
         R"(data-dur="1.20">45%</span>)"},
        {{"", "°C", -3.5, 1, false},
         1.25f,
         0.5f,
         R"(<span data-count="-3.5" data-dec="1" data-pre="" data-suf="°C" data-at="1.25" )"
         R"(data-dur="0.50">-3.5°C</span>)"},
        {{"", "", 45.5, 2, false},
         0.0f,
         1.0f,
         R"(<span data-count="45.5" data-dec="2" data-pre="" data-suf="" data-at="0.00" )"
         R"(data-dur="1.00">45.50</span>)"},
        {{"", "", 1e21, 0, false},
         0.0f,
         1.0f,
         R"(<span data-count="1000000000000000000000" data-dec="0" data-pre="" data-suf="" )"
         R"(data-at="0.00" data-dur="1.00">1000000000000000000000</span>)"},
        {{"<b>\"", "</span>'", 7.0, 0, false},
         0.0f,
         1.0f,
         R"(<span data-count="7" data-dec="0" data-pre="&lt;b&gt;&quot;" )"
         R"(data-suf="&lt;/span&gt;&#39;" data-at="0.00" data-dur="1.00">)"
         R"(&lt;b&gt;&quot;7&lt;/span&gt;&#39;</span>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(count_up_span(c.number, c.at, c.dur), c.span);
}

}  // namespace
}  // namespace tav
