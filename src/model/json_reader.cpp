/*
 * Reads JSON text by moving one position, `pos_`, forward over it, with no tree built in between.
 * Callers step through containers with next_element() and next_entry() and read the values with
 * read_string(), read_u32() and the like, while skip_value() checks and passes over a value that
 * isn't wanted. Strings go through scan_string() and numbers through scan_number(), whether kept
 * or skipped. A failure leaves `pos_` where the trouble was found and error_text() turns it into a
 * line and column, so nothing may move the position between the two.
 */
#include "model/json_reader_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "base/try.h"
#include "model/json_text_p.h"

namespace tav {
namespace {

// What a byte means inside a string.
enum ByteClass : uint8_t { plain, quote, backslash, control, non_ascii };

// Bytes not set below stay 0, which is `plain` because it is the first enumerator; 0x7F is one of
// them. scan_string() can then run over ordinary text with one lookup per byte.
constexpr std::array<uint8_t, 256> byte_classes = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[c] = control;
    for (int c = 0x80; c < 0x100; ++c)
        classes[c] = non_ascii;
    classes['"'] = quote;
    classes['\\'] = backslash;
    return classes;
}();

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for any other byte, which hex_escape() takes as a bad digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at `p` (its first byte at least 0x80): 0 when it
// is not well formed, -1 when the text ends inside it.
int utf8_length(const char* p, const char* end) {
    // Through unsigned char, since a plain char may be signed and bytes from 0x80 would then fail
    // the range tests below.
    const auto lead = static_cast<unsigned char>(*p);
    int length = 0;
    // The range allowed for the second byte, narrowed below for some lead bytes. E0 80 80, for
    // one, is refused because 0x80 is under 0xA0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        // 0x80 to 0xBF can't start a sequence, 0xC0 and 0xC1 could start only overlong forms, and
        // from 0xF5 on the code would lie beyond U+10FFFF.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i == end) return -1;
        const auto next = static_cast<unsigned char>(p[i]);
        if (next < low || next > high) return 0;
        // The narrowed range holds for the second byte alone.
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// Appends `code` in one to four bytes, with six bits in each byte after the first: U+20AC becomes
// E2 82 AC. Surrogates aren't checked here, as escape() has already refused or combined them.
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A string as messages show it: in quotation marks, with quotation marks, backslashes and
// control characters escaped.
std::string quoted_for_message(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string describe_number(const JsonNumber& number) {
    switch (number.type) {
        case JsonNumber::Type::unsigned_integer:
            return fmt::format("integer `{}`", number.unsigned_value);
        case JsonNumber::Type::negative_integer:
            return fmt::format("integer `{}`", number.negative_value);
        case JsonNumber::Type::real:
            break;
    }
    std::string text = "floating point `";
    append_double_text(text, number.real);
    text += '`';
    return text;
}

// Exact powers of ten, for numbers that a double multiplication or division gives exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// The parts of a well-formed number: its digits as one integer while they fit, and the decimal
// exponent of the leading digit for telling overflow from underflow.
struct JsonReader::NumberText {
    // Kept so that number_here() can hand the whole text, sign included, to from_chars.
    const char* begin = nullptr;
    bool negative = false;
    bool integer = true;  // no fraction, no exponent
    bool exact = true;    // `significand` holds every digit
    bool zero = true;     // every digit is 0
    uint64_t significand = 0;
    int64_t exponent = 0;   // of the significand's last digit
    int64_t magnitude = 0;  // of the leading non-zero digit
};

// Describing the value reads it, which moves the position over a scalar. If the value is itself
// malformed, its own error is returned in place of the type error.
Failure JsonReader::invalid_type(std::string_view expected) {
    const std::string found = TAV_TRY(describe_value());
    return fail(fmt::format("invalid type: {}, expected {}", found, expected));
}

// Needs `pos_` on the first byte of a value, not at the end of the text. Arrays and objects are
// told by their opening bracket alone and aren't read.
Parsed<std::string> JsonReader::describe_value() {
    switch (*pos_) {
        case 'n':
            TAV_TRY(ident("null"));
            return "null";
        case 't':
            TAV_TRY(ident("true"));
            return "boolean `true`";
        case 'f':
            TAV_TRY(ident("false"));
            return "boolean `false`";
        case '"':
            return "string " + quoted_for_message(TAV_TRY(string_here()));
        case '[':
            return "sequence";
        case '{':
            return "map";
        default:
            break;
    }
    if (*pos_ != '-' && !is_digit(*pos_)) return fail_at_next("expected value");
    return describe_number(TAV_TRY(number_here()));
}

// The column counts bytes, not characters, from the line start to `pos_`. Where a failure has
// stepped past the offending byte, as in ident(), the first byte of a line is column 1. Text that
// ends too early right after a newline gives column 0.
std::string JsonReader::error_text(std::string_view message) const {
    const auto line = 1 + std::count(begin_, pos_, '\n');
    const char* line_start = pos_;
    while (line_start != begin_ && line_start[-1] != '\n')
        --line_start;
    return fmt::format("{} at line {} column {}", message, line, pos_ - line_start);
}

Parsed<void> JsonReader::end_of_text() {
    if (skip_space()) return fail_at_next("trailing characters");
    return {};
}

// Returns true with the position where a value should start, or false with it still on `]`, which
// the caller passes with close(). The caller sets `first` to true before the loop, and it is
// cleared here so that later calls ask for a comma. In `[,1]` the comma is therefore met by the
// value's reader.
Parsed<bool> JsonReader::next_element(bool& first) {
    if (!skip_space()) return fail("EOF while parsing a list");
    if (*pos_ == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (*pos_ != ',') return fail_at_next("expected `,` or `]`");
    ++pos_;
    if (!skip_space()) return fail("EOF while parsing a value");
    // Caught here because the value's reader would only report that a value was expected.
    if (*pos_ == ']') return fail_at_next("trailing comma");
    return true;
}

// Works as next_element() does, but true leaves the position on the opening quotation mark of a
// key. The caller then reads the key, calls colon() and reads the value, in that order.
Parsed<bool> JsonReader::next_entry(bool& first) {
    if (!skip_space()) return fail("EOF while parsing an object");
    if (*pos_ == '}') return false;
    if (first) {
        first = false;
    } else {
        if (*pos_ != ',') return fail_at_next("expected `,` or `}`");
        ++pos_;
        if (!skip_space()) return fail("EOF while parsing a value");
    }
    if (*pos_ == '"') return true;
    // A `}` gets here only after a comma, since an empty object has already returned above.
    return fail_at_next(*pos_ == '}' ? "trailing comma" : "key must be a string");
}

Parsed<void> JsonReader::colon() {
    if (!skip_space()) return fail("EOF while parsing an object");
    if (*pos_ != ':') return fail_at_next("expected `:`");
    ++pos_;
    return {};
}

// Ends an array whose values were read by count, without a next_element() loop. After the two
// values of a pair, `,]` gives "trailing comma" and `,3]` gives "trailing characters".
Parsed<void> JsonReader::end_fixed_array() {
    if (!skip_space()) return fail("EOF while parsing a list");
    if (*pos_ == ']') {
        close();
        return {};
    }
    if (*pos_ == ',') {
        ++pos_;
        return fail_at_next(skip_space() && *pos_ == ']' ? "trailing comma"
                                                         : "trailing characters");
    }
    return fail_at_next("trailing characters");
}

// Decides on the first byte alone, so false means at most white space was consumed and the value
// can still be read. The end of the text gives false too, which leaves the error to the reader
// that follows. An `n` that doesn't go on as null is an error, not false.
Parsed<bool> JsonReader::take_null() {
    if (!skip_space() || *pos_ != 'n') return false;
    TAV_TRY(ident("null"));
    return true;
}

// Steps past each byte as it compares it, so an error points at the first wrong letter. What
// follows the word isn't checked: in `nullx` the `x` is left to whatever reads next.
Parsed<void> JsonReader::ident(std::string_view word) {
    for (const char c : word) {
        if (pos_ == end_) return fail("EOF while parsing a value");
        if (*pos_++ != c) return fail("expected ident");
    }
    return {};
}

// Needs `pos_` on the opening quotation mark. With `decode`, a string without escapes comes back
// as a view into the text, with nothing copied. One with escapes is built in `scratch_`, and its
// view holds only until the next such string is decoded. Without `decode`, the returned view is
// just the part after the last escape, so callers use the call only for its checks.
Parsed<std::string_view> JsonReader::scan_string(bool decode) {
    const char* p = ++pos_;
    const char* run = p;  // the bytes since the last escape, not yet in `scratch_`
    bool escaped = false;
    for (;;) {
        while (p != end_ && byte_classes[static_cast<unsigned char>(*p)] == plain)
            ++p;
        if (p == end_) {
            pos_ = end_;
            return fail("EOF while parsing a string");
        }
        switch (byte_classes[static_cast<unsigned char>(*p)]) {
            case quote:
                pos_ = p + 1;
                if (!escaped || !decode) return std::string_view(run, p);
                scratch_.append(run, p);
                return std::string_view(scratch_);
            case backslash:
                if (decode) {
                    // Cleared at the first escape, so a string without one leaves `scratch_`
                    // untouched. The run before the backslash has to go in before escape() appends
                    // its character, or the two would be swapped.
                    if (!escaped) scratch_.clear();
                    scratch_.append(run, p);
                }
                escaped = true;
                pos_ = p + 1;
                TAV_TRY(escape(decode));
                // escape() has moved `pos_` past the whole escape, and the next run starts there.
                p = run = pos_;
                break;
            case control:
                pos_ = p + 1;
                return fail("control character (\\u0000-\\u001F) found while parsing a string");
            default: {
                const int length = utf8_length(p, end_);
                if (length < 0) {
                    pos_ = end_;
                    return fail("EOF while parsing a string");
                }
                if (length == 0) {
                    pos_ = p + 1;
                    return fail("invalid unicode code point");
                }
                p += length;
            }
        }
    }
}

// Starts on the byte after the backslash and ends after the last byte of the escape. The decoded
// character goes to the end of `scratch_`, only with `decode`.
Parsed<void> JsonReader::escape(bool decode) {
    if (pos_ == end_) return fail("EOF while parsing a string");
    char decoded = 0;
    switch (*pos_++) {
        case '"':
            decoded = '"';
            break;
        case '\\':
            decoded = '\\';
            break;
        case '/':
            decoded = '/';
            break;
        case 'b':
            decoded = '\b';
            break;
        case 'f':
            decoded = '\f';
            break;
        case 'n':
            decoded = '\n';
            break;
        case 'r':
            decoded = '\r';
            break;
        case 't':
            decoded = '\t';
            break;
        case 'u': {
            uint32_t code = TAV_TRY(hex_escape());
            if (!decode) return {};  // a value read over needs only well-formed escapes
            if (code >= 0xDC00 && code <= 0xDFFF)
                return fail("lone leading surrogate in hex escape");
            if (code >= 0xD800 && code <= 0xDBFF) {
                for (const char c : {'\\', 'u'}) {
                    if (pos_ == end_) return fail("EOF while parsing a string");
                    if (*pos_++ != c) return fail("unexpected end of hex escape");
                }
                const uint32_t second = TAV_TRY(hex_escape());
                if (second < 0xDC00 || second > 0xDFFF) {
                    return fail("lone leading surrogate in hex escape");
                }
                // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00u);
            }
            append_utf8(scratch_, code);
            return {};
        }
        default:
            return fail("invalid escape");
    }
    if (decode) scratch_ += decoded;
    return {};
}

Parsed<uint16_t> JsonReader::hex_escape() {
    // Checked once up front, so the loop below can read four bytes without testing for the end.
    if (end_ - pos_ < 4) {
        pos_ = end_;
        return fail("EOF while parsing a string");
    }
    uint16_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_value(*pos_++);
        if (digit < 0) return fail("invalid escape");
        // Four digits fill exactly 16 bits, so the shift loses none: `00e9` gives 0xE9.
        code = static_cast<uint16_t>(code << 4 | digit);
    }
    return code;
}

// Checks the form and gathers the parts in one pass, without converting. `12.5e3` gives
// significand 125, exponent -1 + 3 = 2 and magnitude 1 + 3 = 4, that is 125 times 10^2. Scanning
// stops at the first byte that can't continue the number and leaves it to the next reader.
Parsed<void> JsonReader::scan_number(NumberText& n) {
    n.begin = pos_;
    uint64_t significand = 0;
    bool exact = true;
    bool zero = true;
    int64_t magnitude = 0;
    int64_t exponent = 0;
    const auto push_digit = [&](char c) {
        const auto digit = static_cast<uint64_t>(c - '0');
        zero = zero && digit == 0;
        // Once the digits overflow 64 bits, `exact` stays false and the significand no longer
        // means anything; number_here() then goes back to the text.
        exact = exact && !__builtin_mul_overflow(significand, 10, &significand) &&
                !__builtin_add_overflow(significand, digit, &significand);
    };
    n.negative = *pos_ == '-';
    if (n.negative && ++pos_ == end_) return fail("EOF while parsing a value");
    if (*pos_ == '0') {
        ++pos_;
        // A leading 0 stands alone, so `01` is refused.
        if (pos_ != end_ && is_digit(*pos_)) return fail_at_next("invalid number");
        // The leading non-zero digit can now be at best the first of the fraction, at 10^-1. Each
        // zero before it lowers this by one: `0.05` ends at -2.
        magnitude = -1;
    } else if (is_digit(*pos_)) {
        for (; pos_ != end_ && is_digit(*pos_); ++pos_) {
            push_digit(*pos_);
            ++magnitude;
        }
        // `123` has counted to 3, but its leading digit stands at 10^2.
        --magnitude;
    } else {
        return fail_at_next("invalid number");
    }
    n.integer = true;
    if (pos_ != end_ && *pos_ == '.') {
        n.integer = false;
        if (++pos_ == end_) return fail("EOF while parsing a value");
        if (!is_digit(*pos_)) return fail_at_next("invalid number");
        for (; pos_ != end_ && is_digit(*pos_); ++pos_) {
            if (zero && *pos_ == '0') --magnitude;  // a leading zero of the fraction
            push_digit(*pos_);
            --exponent;
        }
    }
    if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
        n.integer = false;
        ++pos_;
        bool negative_exponent = false;
        if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) negative_exponent = *pos_++ == '-';
        if (pos_ == end_) return fail("EOF while parsing a value");
        if (!is_digit(*pos_)) return fail_at_next("invalid number");
        int64_t written = 0;
        for (; pos_ != end_ && is_digit(*pos_); ++pos_) {
            // Beyond a million the value is zero or out of range all the same.
            if (written < 1'000'000) written = written * 10 + (*pos_ - '0');
        }
        if (negative_exponent) written = -written;
        exponent += written;
        magnitude += written;
    }
    n.exact = exact;
    n.significand = significand;
    n.exponent = exponent;
    n.magnitude = magnitude;
    n.zero = zero;
    return {};
}

Parsed<JsonNumber> JsonReader::number_here() {
    NumberText n;
    TAV_TRY(scan_number(n));
    JsonNumber number;
    // Whole numbers written with a fraction or an exponent, such as `1.0` or `1e2`, don't count as
    // integers and become reals.
    if (n.integer && n.exact) {
        if (!n.negative) {
            number.unsigned_value = n.significand;
            // `type` isn't set on this path, which relies on a new JsonNumber being an
            // unsigned_integer.
            return number;
        }
        // -0 and integers below the 64-bit range are read as doubles.
        if (n.significand != 0 && n.significand <= uint64_t{1} << 63) {
            number.type = JsonNumber::Type::negative_integer;
            // Negated in unsigned arithmetic, because a significand of 2^63 doesn't fit int64_t
            // until it is negative.
            number.negative_value = static_cast<int64_t>(0 - n.significand);
            return number;
        }
    }
    number.type = JsonNumber::Type::real;
    // With every digit 0 the exponent doesn't matter, only the sign: `-0e9` is -0.0.
    if (n.zero) {
        number.real = n.negative ? -0.0 : 0.0;
    } else if (n.exact && n.significand <= uint64_t{1} << 53 && n.exponent >= -22 &&
               n.exponent <= 22) {
        // Both factors are exact, so one operation rounds correctly.
        const auto significand = static_cast<double>(n.significand);
        // `0.25` has significand 25 and exponent -2, so it becomes 25 / 100. Negative exponents
        // divide because 10^-2 itself has no exact double.
        const double scale = exact_powers_of_ten[n.exponent < 0 ? -n.exponent : n.exponent];
        number.real = n.exponent < 0 ? significand / scale : significand * scale;
        if (n.negative) number.real = -number.real;
    } else {
        const auto [end, error] = std::from_chars(n.begin, pos_, number.real);
        if (error == std::errc::result_out_of_range) {
            // from_chars reports too large and too small alike, and the magnitude tells them
            // apart: `1e400` has 400 and fails, while `1e-400` has -400 and becomes a zero with
            // its sign kept.
            if (n.magnitude > 0) return fail("number out of range");
            number.real = n.negative ? -0.0 : 0.0;  // below the smallest double
        }
    }
    return number;
}

// Uses the same scanners as a real read, so malformed text is refused even where its value isn't
// wanted. Nested arrays and objects recurse, one call for each level.
Parsed<void> JsonReader::skip_value() {
    const char start = TAV_TRY(value_start());
    switch (start) {
        case '"':
            TAV_TRY(scan_string(false));
            return {};
        case 'n':
            return ident("null");
        case 't':
            return ident("true");
        case 'f':
            return ident("false");
        case '[': {
            TAV_TRY(open());
            bool first = true;
            while (TAV_TRY(next_element(first))) {
                TAV_TRY(skip_value());
            }
            close();
            return {};
        }
        case '{': {
            TAV_TRY(open());
            bool first = true;
            while (TAV_TRY(next_entry(first))) {
                // The key is passed over without being decoded or compared, so repeated keys
                // aren't looked for in a skipped object.
                TAV_TRY(scan_string(false));
                TAV_TRY(colon());
                TAV_TRY(skip_value());
            }
            close();
            return {};
        }
        default:
            break;
    }
    if (start != '-' && !is_digit(start)) return fail_at_next("expected value");
    // Only the form counts here: a number read over is never converted.
    NumberText number;
    return scan_number(number);
}

// Returns its own copy, because a decoded string may lie in the reader's `scratch_`, which the
// next string with escapes overwrites.
Parsed<std::string> read_string(JsonReader& in) {
    if (TAV_TRY(in.value_start()) != '"') return in.invalid_type("a string");
    return std::string(TAV_TRY(in.string_here()));
}

// The first letter settles the type and ident() checks the rest, so `trux` is a syntax error while
// `1` is an invalid type.
Parsed<bool> read_bool(JsonReader& in) {
    const char start = TAV_TRY(in.value_start());
    if (start != 't' && start != 'f') return in.invalid_type("a boolean");
    TAV_TRY(in.ident(start == 't' ? "true" : "false"));
    return start == 't';
}

namespace {

// An integer of at most `max`, named `expected` in errors.
Parsed<uint64_t> read_unsigned(JsonReader& in, uint64_t max, std::string_view expected) {
    const char start = TAV_TRY(in.value_start());
    // Tested before number_here(), which would call a string or an object an invalid number rather
    // than name the type found.
    if (start != '-' && !is_digit(start)) return in.invalid_type(expected);
    const JsonNumber number = TAV_TRY(in.number_here());
    switch (number.type) {
        case JsonNumber::Type::unsigned_integer:
            // An integer above `max`, such as 256 for a u8, falls through and is reported as a
            // negative one is: an invalid value, not an invalid type.
            if (number.unsigned_value <= max) return number.unsigned_value;
            [[fallthrough]];
        case JsonNumber::Type::negative_integer:
            return in.fail(
                fmt::format("invalid value: {}, expected {}", describe_number(number), expected));
        case JsonNumber::Type::real:
            break;
    }
    // Reached by reals alone. `3.0` is refused here although it is whole, and so are `-0` and
    // integers too large for 64 bits, which number_here() gives as reals.
    return in.fail(fmt::format("invalid type: {}, expected {}", describe_number(number), expected));
}

}  // namespace

Parsed<uint64_t> read_u64(JsonReader& in) {
    return read_unsigned(in, std::numeric_limits<uint64_t>::max(), "u64");
}

// The limit passed down is what keeps the narrowing cast from losing bits, here and in read_u8();
// type and limit must change together.
Parsed<uint32_t> read_u32(JsonReader& in) {
    return static_cast<uint32_t>(
        TAV_TRY(read_unsigned(in, std::numeric_limits<uint32_t>::max(), "u32")));
}

Parsed<uint8_t> read_u8(JsonReader& in) {
    return static_cast<uint8_t>(TAV_TRY(read_unsigned(in, 255, "u8")));
}

// Takes integers as well as reals and rounds to a nearby float: 16777217 becomes 16777216.
Parsed<float> read_f32(JsonReader& in) {
    const char start = TAV_TRY(in.value_start());
    if (start != '-' && !is_digit(start)) return in.invalid_type("f32");
    const JsonNumber number = TAV_TRY(in.number_here());
    switch (number.type) {
        case JsonNumber::Type::unsigned_integer:
            return static_cast<float>(number.unsigned_value);
        case JsonNumber::Type::negative_integer:
            return static_cast<float>(number.negative_value);
        case JsonNumber::Type::real:
            break;
    }
    const auto value = static_cast<float>(number.real);
    // A finite double beyond the float range would round to infinity, which no file may hold.
    if (std::isinf(value)) {
        return in.fail(fmt::format("invalid value: {}, expected f32", describe_number(number)));
    }
    return value;
}

}  // namespace tav
