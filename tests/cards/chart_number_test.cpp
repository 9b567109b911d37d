/*
 * Checks reading a number with its surrounding text, writing it back, and the limits of both
 * directions. Reading keeps the text before and after the digits, the count of decimals and
 * whether thousands were grouped, which is what writing needs to restore the original look.
 */
#include "cards/chart_number.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ChartNumber, Parse) {
    // A minus counts as the sign only when it touches the digits: "-$5" is 5 after the text "-$",
    // while a euro sign followed by "-20" is -20. A point or comma that no digit follows belongs
    // to the text after the number.
    const struct {
        const char* text;
        ChartNumber number;
    } cases[] = {
        {"45", {"", "", 45.0, 0, false}},
        {"45%", {"", "%", 45.0, 0, false}},
        {"$1,200", {"$", "", 1200.0, 0, true}},
        {"2.4M", {"", "M", 2.4, 1, false}},
        {"1,200+", {"", "+", 1200.0, 0, true}},
        {"-3.5\xC2\xB0"
         "C",
         {"",
          "\xC2\xB0"
          "C",
          -3.5, 1, false}},
        {"-45", {"", "", -45.0, 0, false}},
        {"\xE2\x82\xAC-20", {"\xE2\x82\xAC", "", -20.0, 0, false}},
        {"--7", {"", "", -7.0, 0, false}},
        {"-$5", {"-$", "", 5.0, 0, false}},
        {".5", {"", "", 0.5, 1, false}},
        {"45.", {"", ".", 45.0, 0, false}},
        {"1,200,", {"", ",", 1200.0, 0, true}},
        {"1e5", {"", "e5", 1.0, 0, false}},
        {"  $1,200.50 total ", {"$", " total", 1200.5, 2, true}},
        {"v.5", {"v", "", 0.5, 1, false}},
        {"a. 3", {"a. ", "", 3.0, 0, false}},
    };
    for (const auto& c : cases) {
        const auto number = parse_chart_number(c.text);
        ASSERT_TRUE(number) << c.text;
        EXPECT_EQ(*number, c.number) << c.text;
    }
}

TEST(ChartNumber, ParseFindsNoNumber) {
    // Two points make a number ambiguous, so it is refused. 400 nines exceed the range of a
    // double.
    const std::string texts[] = {
        "Growth", "", "   ", "1.2.3", "1..2", ".", "-", "$.", std::string(400, '9')};
    for (const std::string& text : texts)
        EXPECT_FALSE(parse_chart_number(text)) << text;
}

TEST(ChartNumber, Format) {
    // The sign goes before the leading text. It depends on the value being below zero, so -0.4
    // gives "-0%" but -0.0 gives "0". Exact ties round to the even digit: 2.5 to "2", 3.5 to "4".
    const struct {
        ChartNumber number;
        const char* text;
    } cases[] = {
        {{"$", "", 1200.0, 0, true}, "$1,200"},
        {{"", "M", 2.4, 1, false}, "2.4M"},
        {{"$", "", 600.5, 1, true}, "$600.5"},
        {{"$", "", -600.5, 1, true}, "-$600.5"},
        {{"", "", 1234567.891, 2, true}, "1,234,567.89"},
        {{"", "", 100.0, 0, true}, "100"},
        {{"", "", 999999.0, 0, true}, "999,999"},
        {{"", "", 1200.0, 0, false}, "1200"},
        {{"", "%", -0.4, 0, false}, "-0%"},
        {{"", "", -0.0, 0, false}, "0"},
        {{"", "", 0.5, 0, false}, "0"},
        {{"", "", 2.5, 0, false}, "2"},
        {{"", "", 3.5, 0, false}, "4"},
        {{"", "", 0.125, 2, false}, "0.12"},
        {{"", "", 0.3, 3, false}, "0.300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_chart_number(c.number), c.text) << c.text;
}

TEST(ChartNumber, ReadingWritesBackTheSameText) {
    // Only texts already in the written form belong here; ".5", for one, would come back as "0.5".
    for (const char* text : {"45", "45%", "$1,200", "2.4M", "1,200+",
                             "-3.5\xC2\xB0"
                             "C",
                             "0.050", "12,345,678.9 km"}) {
        const auto number = parse_chart_number(text);
        ASSERT_TRUE(number) << text;
        EXPECT_EQ(format_chart_number(*number), text);
    }
}

TEST(ChartNumber, DecimalsAreCapped) {
    ChartNumber number;
    number.value = 1.0;
    // Without the cap this count would ask for a string of about a terabyte.
    number.decimals = std::size_t{1} << 40;
    const std::string text = format_chart_number(number);
    EXPECT_EQ(text, "1." + std::string(chart_number_max_decimals, '0'));

    const auto long_fraction = parse_chart_number("0." + std::string(300, '1'));
    ASSERT_TRUE(long_fraction);
    // Reading keeps the true count of 300; the cap applies only when writing. The 2 below is for
    // "0.".
    EXPECT_EQ(long_fraction->decimals, 300u);
    EXPECT_EQ(format_chart_number(*long_fraction).size(), 2 + chart_number_max_decimals);
}

}  // namespace
}  // namespace tav
