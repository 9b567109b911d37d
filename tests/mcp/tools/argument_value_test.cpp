/*
 * Pins how one argument's text turns into a JSON value. Text the JSON reader accepts becomes that
 * value and other text becomes a JSON string, while a leading @ takes the text from a file or from
 * standard input. Failures come back as the error half of a std::expected, so the file test
 * compares whole results with std::unexpected. The last test swaps the process's descriptor 0 and
 * has to put it back for whatever runs after it.
 */
#include "mcp/tools/argument_value.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/descriptors.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;

TEST(ArgumentValue, ReadsJsonWhereItLooksLikeJsonAndTextElse) {
    const struct {
        const char* text;
        json value;
    } cases[] = {
        {"42", 42},
        {"0.5", 0.5},
        {"-1e3", -1000.0},
        {"true", true},
        {"null", nullptr},
        {R"(["a","b"])", json::array({"a", "b"})},
        {R"({"k":1})", json({{"k", 1}})},
        {R"("quoted")", "quoted"},
        {"Bob", "Bob"},
        {"True", "True"},
        {"007x", "007x"},
        {"", ""},
        // Numbers by the floating-point rule that the JSON reader refuses stay text.
        {".5", ".5"},
        {"+1", "+1"},
        {"NaN", "NaN"},
        {"-inf", "-inf"},
        {"007", "007"},
        // Brackets that do not close, or that close early, are text too.
        {"[1, 2", "[1, 2"},
        {"{} {}", "{} {}"},
        {"[1] x", "[1] x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = read_argument_value(c.text);
        ASSERT_TRUE(value) << value.error();
        // Dumps are compared because nlohmann's == holds 42 and 42.0 equal; as text, -1e3 has to
        // come out as -1000.0, still a floating-point number.
        EXPECT_EQ(value->dump(), c.value.dump());
    }
}

TEST(ArgumentValue, KnowsADecimalNumberByItsWholeText) {
    for (const char* text :
         {"0", "-7", "+1", ".5", "5.", "1e5", "1E-5", "2.5e+3", "inf", "-Infinity", "nan", "NAN"}) {
        EXPECT_TRUE(reads_as_decimal_number(text)) << text;
    }
    // Near misses: 1e+ has no exponent digits, infinit stops short of infinity, and a leading
    // space alone is enough to refuse.
    for (const char* text :
         {"", ".", "+", "e5", "1e", "1e+", "1.2.3", "0x10", "1_000", " 1", "infinit", "--1"}) {
        EXPECT_FALSE(reads_as_decimal_number(text)) << text;
    }
}

// A value nested past the reader's depth is taken as text, never parsed.
TEST(ArgumentValue, TakesTooDeepAValueAsText) {
    // 129 levels is one past the limit: 128 still parse to an array.
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    const auto value = read_argument_value(deep);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, deep);
    const std::string within = std::string(128, '[') + std::string(128, ']');
    EXPECT_TRUE(read_argument_value(within)->is_array());
}

TEST(ArgumentValue, ReadsAFileWholeAsText) {
    const test::TempDir temp;
    const std::string text = "line one\n\"two\" = {3}\n";
    test::write_file(temp.path() / "notes.txt", text);
    // In Latin-1 \xe9 is a whole letter; in UTF-8 it opens a three-byte sequence, and here nothing
    // follows it.
    test::write_file(temp.path() / "latin1.txt", "caf\xe9");
    const std::string folder = temp.path().string();

    EXPECT_EQ(read_argument_value("@" + folder + "/notes.txt"), json(text));
    EXPECT_EQ(read_argument_value("@" + folder + "/gone.txt"),
              std::unexpected(fmt::format(
                  "Can't read {}/gone.txt: No such file or directory (os error 2)", folder)));
    EXPECT_EQ(read_argument_value("@" + folder),
              std::unexpected(fmt::format("Can't read {}: Is a directory (os error 21)", folder)));
    EXPECT_EQ(read_argument_value("@" + folder + "/latin1.txt"),
              std::unexpected(
                  fmt::format("Can't read {}/latin1.txt: The file is not UTF-8 text", folder)));
}

// "@-" reads this process's standard input to its end: here a file put in its place.
TEST(ArgumentValue, ReadsAllOfStandardInput) {
    const test::TempDir temp;
    const std::string text = "from\nstandard input\n";
    test::write_file(temp.path() / "in.txt", text);
    // The copy is numbered 3 or higher, so it can't land on a standard stream.
    const UniqueFd saved(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
    ASSERT_TRUE(saved);
    {
        // dup2 keeps the file open as descriptor 0 after this block closes its own descriptor.
        const UniqueFd file(open((temp.path() / "in.txt").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(dup2(file.get(), STDIN_FILENO), STDIN_FILENO);
    }
    const auto value = read_argument_value("@-");
    // Put back before the result is checked, so a wrong value can't leave later tests reading the
    // file.
    ASSERT_EQ(dup2(saved.get(), STDIN_FILENO), STDIN_FILENO);
    EXPECT_EQ(value, json(text));
}

}  // namespace
}  // namespace tav
