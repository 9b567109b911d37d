/*
 * Turns one argument typed in a terminal into a JSON value. The opening characters choose the
 * route: an @ form goes through a bounded read of a descriptor and comes back as a string, while
 * text that looks like JSON goes to the parser. Text the parser won't take becomes a plain string,
 * so a failure can come from the @ forms but not from badly written JSON.
 */
#include "mcp/tools/argument_value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#include <fmt/core.h>

#include "model/project_text.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/json_nesting.h"
#include "platform/unicode.h"

namespace tav {
namespace {

using nlohmann::json;

// Checked before parsing; deeper text is passed on as a string, not refused.
constexpr int max_value_depth = 128;

bool is_utf8(std::string_view text) {
    return to_valid_utf8(text) == text;
}

// The largest value read from a file or standard input: no argument of a tool holds more than a
// project file may.
constexpr std::size_t max_value_bytes = max_project_file_bytes;

std::unexpected<std::string> too_long(std::string_view what) {
    return std::unexpected(
        fmt::format("{} is over {} MiB, more than a value can hold.", what, max_value_bytes >> 20));
}

// All that is left to read on `fd`, up to max_value_bytes, as UTF-8 text; `what` names it in a
// failure. A regular file over the bound is refused by its size, unread.
std::expected<std::string, std::string> read_value_text(int fd, std::string_view what) {
    struct stat info {};
    // Only a regular file's size is trusted here. For a pipe or a terminal, or when fstat fails,
    // the bounded read below does the refusing.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > max_value_bytes) {
        return too_long(what);
    }
    std::string text;
    // read_all_within gives false both for too much data and for a failed read, and errno alone
    // tells them apart. Without the reset, an old error number would be reported in place of the
    // size message.
    errno = 0;
    if (!read_all_within(fd, max_value_bytes, text)) {
        if (errno == 0) return too_long(what);
        return std::unexpected(os_error_text(errno));
    }
    // The JSON library stores any bytes in a string but by default throws when it writes out
    // invalid UTF-8, so such text is stopped here.
    if (!is_utf8(text)) return std::unexpected(fmt::format("{} is not UTF-8 text", what));
    return text;
}

std::expected<json, std::string> standard_input_value() {
    std::expected<std::string, std::string> text = read_value_text(STDIN_FILENO, "Standard input");
    if (!text) return std::unexpected(std::move(text.error()));
    return json(std::move(*text));
}

std::expected<json, std::string> file_value(std::string_view path) {
    const auto cannot_read = [path](std::string_view why) {
        return std::unexpected(fmt::format("Can't read {}: {}", path, why));
    };
    const std::string name(path);
    const UniqueFd fd(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd) return cannot_read(os_error_text(errno));
    std::expected<std::string, std::string> text = read_value_text(fd.get(), "The file");
    if (!text) return cannot_read(text.error());
    // The content is wrapped, never parsed: a file holding [1] gives the string "[1]", not an
    // array.
    return json(std::move(*text));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only `text` is lowered, so `word` must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
    return std::ranges::equal(text, word, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

bool may_be_json(std::string_view text) {
    return text.starts_with('"') || text.starts_with('[') || text.starts_with('{') ||
           text == "true" || text == "false" || text == "null" || reads_as_decimal_number(text);
}

}  // namespace

// Wider than JSON's own number grammar. For "-1.5e3" the sign goes, the mantissa counts two digits
// and the exponent one, and `at` ends at 5, the length of "1.5e3". "12px" stops at 2 of 4 and is
// refused.
bool reads_as_decimal_number(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity") ||
        equals_ignoring_case(text, "nan"))
        return true;
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        return at - from;
    };
    std::size_t mantissa_digits = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Digits on both sides of the point share one count, so "5." and ".5" pass while "." alone
        // doesn't.
        mantissa_digits += digits();
    }
    if (mantissa_digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == text.size();
}

std::expected<json, std::string> read_argument_value(std::string_view text) {
    // Tested before the general @ form, which would otherwise open a file named "-"; "@./-" still
    // reaches such a file.
    if (text == "@-") return standard_input_value();
    if (text.starts_with('@')) return file_value(text.substr(1));
    if (may_be_json(text) && json_nesting_within(text, max_value_depth)) {
        json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!value.is_discarded()) return value;
    }
    return json(std::string(text));
}

}  // namespace tav
