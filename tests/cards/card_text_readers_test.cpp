/*
 * Runs the readers that cut chart rows and table rows off the front of pasted text, and the choice
 * of a table's delimiter, over tables of input and expected result. Two helpers call a reader
 * until it returns nothing and gather the rows, so each case covers the whole text and not just
 * its first row.
 */
#include "cards/card_text_readers.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

std::vector<ChartRow> chart_rows(std::string_view text) {
    std::vector<ChartRow> rows;
    // The reader shortens this function's own view with each call. Once it finds no further row
    // the view has to be empty, so trailing lines without a row must be consumed too.
    while (auto row = next_chart_row(text))
        rows.push_back(std::move(*row));
    EXPECT_TRUE(text.empty());
    return rows;
}

std::vector<std::vector<std::string>> table_rows(std::string_view text, char delimiter) {
    std::vector<std::vector<std::string>> rows;
    while (auto row = next_table_row(text, delimiter))
        rows.push_back(std::move(*row));
    EXPECT_TRUE(text.empty());
    return rows;
}

TEST(CardTextReaders, ChartRowFromOneLine) {
    // The label ends at the last separator before the number, so "a, b, c 5" gives label "a, b"
    // and leaves "c " as text before the 5. Without a separator a space will do, as in "Apples
    // 45".
    const struct {
        const char* line;
        ChartRow row;
    } cases[] = {
        {"Apples: 45%", {"Apples", {"", "%", 45.0, 0, false}}},
        {"Revenue | $1,200.50", {"Revenue", {"$", "", 1200.5, 2, true}}},
        {"Loss = -3.5 pts", {"Loss", {"", " pts", -3.5, 1, false}}},
        {"Total: -$5", {"Total", {"-$", "", 5.0, 0, false}}},
        {"Total: 45.", {"Total", {"", ".", 45.0, 0, false}}},
        {"Q1: North: 45%", {"Q1: North", {"", "%", 45.0, 0, false}}},
        {"Sales 2024: 1,200", {"Sales 2024", {"", "", 1200.0, 0, true}}},
        {"a, b, c 5", {"a, b", {"c ", "", 5.0, 0, false}}},
        {"Growth,45%", {"Growth", {"", "%", 45.0, 0, false}}},
        {"Apples 45", {"Apples", {"", "", 45.0, 0, false}}},
        {"  x:1 =\t 2 | 3 \r", {"x:1 =", {"", " | 3", 2.0, 0, false}}},
        {"|7", {"", {"", "", 7.0, 0, false}}},
    };
    for (const auto& c : cases) {
        const auto rows = chart_rows(c.line);
        ASSERT_EQ(rows.size(), 1u) << c.line;
        EXPECT_EQ(rows[0], c.row) << c.line;
    }
}

TEST(CardTextReaders, ChartLinesWithoutRowAreSkipped) {
    // A bare "45" gives no row, although "|7" above gives one with an empty label: the separator
    // makes the difference.
    const auto rows =
        chart_rows("Version 1.2.3\n45\nGrowth: lots\n\n   \r\nRepair, 15%\r\nAlone\nStorage: 10%");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Repair");
    EXPECT_EQ(rows[0].number.value, 15.0);
    EXPECT_EQ(rows[1].label, "Storage");
    EXPECT_TRUE(chart_rows("Version 1.2.3\n\nno digits here").empty());
}

TEST(CardTextReaders, TableRows) {
    using Rows = std::vector<std::vector<std::string>>;
    // Lines of dashes and colons are dropped, as are lines with only blank cells, em spaces
    // included. Outer pipes add no cells, but a trailing comma does: "a,b," has three.
    const struct {
        const char* text;
        char delimiter;
        Rows rows;
    } cases[] = {
        {"| Name | Score |\n|---|:---:|\n| Ann | 9 |", '|', {{"Name", "Score"}, {"Ann", "9"}}},
        {"a,b,", ',', {{"a", "b", ""}}},
        {"Feature | Plants\r\n\r\nMove | Rarely", '|', {{"Feature", "Plants"}, {"Move", "Rarely"}}},
        {"a\t b\n- - -\nc\t\td", '\t', {{"a", "b"}, {"c", "", "d"}}},
        {"||x||", '|', {{"x"}}},
        {"one", ',', {{"one"}}},
        {"|---|---|\n\n  \n:-:\n\xE2\x80\x83|\xE2\x80\x83\n", '|', {}},
        {"", '|', {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_rows(c.text, c.delimiter), c.rows) << c.text;
}

TEST(CardTextReaders, TableDelimiter) {
    // A pipe or a tab anywhere wins over commas, even when the first line has only a comma. Comma
    // is the fallback for empty text.
    const struct {
        const char* text;
        char delimiter;
    } cases[] = {
        {"a, b\nc | d", '|'},
        {"a\tb,c\nd", '\t'},
        {"a, b\nc", ','},
        {"", ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_delimiter(c.text), c.delimiter) << c.text;
}

}  // namespace
}  // namespace tav
