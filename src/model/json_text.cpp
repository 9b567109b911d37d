#include "model/json_text_p.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tav {
namespace {

// A finite number as its shortest round-trip digits d1…dn (no trailing zeros) and the decimal
// exponent E of d1, so that the value is d1.d2…dn × 10^E.
struct Decimal {
    char digits[20];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

template <class F>
Decimal shortest_decimal(F value) {
    char text[48];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    // The text is "-d.ddde+XX" with the sign and the fraction optional; zero gives "0e+00".
    Decimal d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits[d.count++] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p)
            d.digits[d.count++] = *p;
    }
    ++p;
    const bool negative_exponent = *p++ == '-';
    for (; p != end; ++p)
        d.exponent = d.exponent * 10 + (*p - '0');
    if (negative_exponent) d.exponent = -d.exponent;
    return d;
}

// Plain decimal notation when plain_min <= E <= plain_max, else d1[.d2…dn]e[sign]|E|.
void lay_out(std::string& out, const Decimal& d, int plain_min, int plain_max, bool plus_sign) {
    const int n = d.count;
    const int e = d.exponent;
    if (d.negative) out += '-';
    if (e < plain_min || e > plain_max) {
        out += d.digits[0];
        if (n > 1) {
            out += '.';
            out.append(d.digits + 1, n - 1);
        }
        out += 'e';
        if (e < 0) {
            out += '-';
        } else if (plus_sign) {
            out += '+';
        }
        char text[8];
        out.append(text, std::to_chars(text, text + sizeof text, e < 0 ? -e : e).ptr);
    } else if (e >= n - 1) {
        out.append(d.digits, n);
        out.append(e - n + 1, '0');
        out += ".0";
    } else if (e >= 0) {
        out.append(d.digits, e + 1);
        out += '.';
        out.append(d.digits + e + 1, n - e - 1);
    } else {
        out += "0.";
        out.append(-e - 1, '0');
        out.append(d.digits, n);
    }
}

constexpr char hex_digits[] = "0123456789abcdef";

// The bytes a JSON string can't hold as they are.
constexpr std::array<bool, 256> needs_escape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// The bytes of `word` that need an escape (a control character, '"' or '\\'), each marked by its
// high bit. The tests are the "has a byte below n" and "has a zero byte" word forms, whose marks
// are exact up to the first marked byte: a borrow may mark a byte after it, never one before.
std::uint64_t escape_marks(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const std::uint64_t quotes = word ^ (ones * '"');
    const std::uint64_t backslashes = word ^ (ones * '\\');
    const std::uint64_t below_space = (word - ones * 0x20) & ~word;
    const std::uint64_t zero_quote = (quotes - ones) & ~quotes;
    const std::uint64_t zero_backslash = (backslashes - ones) & ~backslashes;
    return (below_space | zero_quote | zero_backslash) & highs;
}

// A byte's escape, padded to eight bytes so that it is stored in one move.
struct Escape {
    std::array<char, 8> text{};
    std::uint8_t size = 0;
};

// The escapes of the bytes a JSON string can't hold as they are: \" \\ \b \t \n \f \r, and
// \u00xx for the other control characters.
constexpr std::array<Escape, 256> escapes = [] {
    std::array<Escape, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (!needs_escape[c]) continue;
        Escape& escape = table[c];
        char second = 0;
        switch (c) {
            case '"':
                second = '"';
                break;
            case '\\':
                second = '\\';
                break;
            case '\b':
                second = 'b';
                break;
            case '\t':
                second = 't';
                break;
            case '\n':
                second = 'n';
                break;
            case '\f':
                second = 'f';
                break;
            case '\r':
                second = 'r';
                break;
            default:
                break;
        }
        escape.text[0] = '\\';
        if (second != 0) {
            escape.text[1] = second;
            escape.size = 2;
        } else {
            escape.text[1] = 'u';
            escape.text[2] = '0';
            escape.text[3] = '0';
            escape.text[4] = hex_digits[c >> 4];
            escape.text[5] = hex_digits[c & 0xf];
            escape.size = 6;
        }
    }
    return table;
}();

// Writes the escape of a byte that a JSON string can't hold as it is; returns its end. Stores
// eight bytes: the output needs room for two past the escape.
char* write_escape(char* at, unsigned char c) {
    std::memcpy(at, escapes[c].text.data(), 8);
    return at + escapes[c].size;
}

// The longest escape, "\u00xx", the room past it that storing an escape whole takes, and the
// bytes of text escaped per growth of the output.
constexpr std::size_t longest_escape = 6;
constexpr std::size_t escape_slack = 2;
constexpr std::size_t escape_chunk = 4096;

// Writes `text` escaped, without quotation marks, from `at`; returns the end. Eight bytes are
// read at once and copied whole up to the first that needs an escape, so that an indented JSON
// text, a quotation mark or line break every few bytes, is not gone through byte by byte. The
// output must have room for the longest escape of every byte and the slack after.
char* write_escaped(char* at, std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t marks = escape_marks(word);
        static_assert(std::endian::native == std::endian::little);
        // Bytes before the first marked one are plain (the lowest byte is the first);
        // all eight are stored, and the ones past it are written over next.
        std::memcpy(at, &word, sizeof word);
        if (marks == 0) {
            at += 8;
            p += 8;
            continue;
        }
        const auto plain = static_cast<std::size_t>(std::countr_zero(marks) / 8);
        at = write_escape(at + plain, static_cast<unsigned char>(p[plain]));
        p += plain + 1;
    }
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (needs_escape[c])
            at = write_escape(at, c);
        else
            *at++ = *p;
    }
    return at;
}

}  // namespace

void append_float_text(std::string& out, float value) {
    lay_out(out, shortest_decimal(value), -6, 12, true);
}

void append_double_text(std::string& out, double value) {
    lay_out(out, shortest_decimal(value), -5, 15, false);
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    // In chunks: the output grows by one chunk's worst case at a time and is cut back to what was
    // written.
    for (std::size_t from = 0; from < text.size(); from += escape_chunk) {
        const std::string_view chunk = text.substr(from, escape_chunk);
        const std::size_t start = out.size();
        out.resize_and_overwrite(
            start + chunk.size() * longest_escape + escape_slack, [&](char* buffer, std::size_t) {
                return static_cast<std::size_t>(write_escaped(buffer + start, chunk) - buffer);
            });
    }
    out += '"';
}

void JsonWriter::key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += indented_ ? "\": " : "\":";
}

void JsonWriter::text_key(std::string_view text) {
    separate();
    append_json_string(out_, text);
    out_ += indented_ ? ": " : ":";
}

void JsonWriter::unsigned_integer(uint64_t value) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void JsonWriter::number(float value) {
    if (std::isfinite(value)) {
        append_float_text(out_, value);
    } else {
        null();
    }
}

void JsonWriter::open(char bracket) {
    out_ += bracket;
    ++depth_;
    empty_ = true;
}

void JsonWriter::close(char bracket) {
    --depth_;
    if (!empty_) new_line();
    out_ += bracket;
    empty_ = false;  // the enclosing object or array holds at least this value
}

void JsonWriter::separate() {
    if (!empty_) out_ += ',';
    empty_ = false;
    new_line();
}

void JsonWriter::new_line() {
    if (!indented_) return;
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(depth_), ' ');
}

}  // namespace tav
