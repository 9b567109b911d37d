/*
 * Appends JSON text to a string the caller owns, without building the intermediate strings that
 * dump would return. append_json walks the value recursively and writes containers, numbers and
 * literals directly, while keys and strings go through append_utf8_json_string. That function
 * checks the bytes first and takes the quick writer only for valid UTF-8. Kinds of value without a
 * branch of their own, and broken text, fall back to nlohmann's serializer.
 */
#include "mcp/catalogue/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/json_string.h"

namespace tav {
namespace {

using nlohmann::json;
using namespace std::string_view_literals;

// Whether the eight bytes at `p` are all ASCII.
bool is_ascii_word(const unsigned char* p) {
    // Copied with memcpy because `p` may not be aligned for a 64-bit read. The mask tests the top
    // bit of every byte, so byte order makes no difference.
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

// Strict UTF-8, as nlohmann's decoder takes it: no overlong forms, no surrogates, nothing past
// U+10FFFF, no cut sequence.
bool is_valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at once: a summary is mostly ASCII.
        while (size - i >= 8 && is_ascii_word(bytes + i))
            i += 8;
        // The loop above may have used up the text, and bytes[i] would then lie past its end.
        if (i == size) break;
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The allowed range of the second byte; some lead bytes narrow it below. Later bytes
        // always use 0x80 to 0xbf.
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        // 0xc0 and 0xc1 could only start overlong forms, so they fall through to the rejection, as
        // do stray continuation bytes.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // e0 a0 80 is U+0800, the first character that needs three bytes; a smaller second
            // byte would be overlong.
            if (lead == 0xe0) low = 0xa0;
            // ed 9f bf is U+D7FF; from ed a0 80 on, the surrogates begin.
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            // f0 90 80 80 is U+10000, the first character that needs four bytes.
            if (lead == 0xf0) low = 0x90;
            // f4 8f bf bf is U+10FFFF, the last code point.
            if (lead == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        // Must precede the reads below: a lone 0xe2 as the last byte leaves 1 byte where 3 are
        // needed.
        if (size - i < length) return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf) return false;
        }
        i += length;
    }
    return true;
}

// The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the buffer
// always suffices and the error code needs no check.
template <typename Whole>
void append_number_text(std::string& out, Whole value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The digits nlohmann's serializer writes for a double (its own shortest form: 2.0, 1e+300), or
// null when the value is not finite.
void append_float_json(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // This routine is in nlohmann's internal namespace and handles finite values only, hence the
    // test above; check it when the library is upgraded.
    char text[64];
    out.append(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

void append_indent(std::string& out, int spaces) {
    out.append(static_cast<std::size_t>(spaces), ' ');
}

// A negative `indent` gives compact text. `level` counts spaces, not depth: it is where the
// value's closing bracket goes. With indent 2, {"a":[1]} puts "a" at 2 spaces, 1 at 4, ] at 2 and
// } at 0. Recursion goes as deep as the value is nested.
void append_json_at(std::string& out, const json& value, int indent, int level) {
    const bool pretty = indent >= 0;
    const std::string_view separator = pretty ? ",\n"sv : ","sv;
    const int inner = level + (pretty ? indent : 0);
    switch (value.type()) {
        case json::value_t::object: {
            const auto& members = value.get_ref<const json::object_t&>();
            // Empty containers stay on one line in pretty form too.
            if (members.empty()) {
                out += "{}";
                return;
            }
            out += pretty ? "{\n"sv : "{"sv;
            bool first = true;
            for (const auto& [key, member] : members) {
                if (!first) out += separator;
                first = false;
                if (pretty) append_indent(out, inner);
                append_utf8_json_string(out, key);
                out += pretty ? ": "sv : ":"sv;
                append_json_at(out, member, indent, inner);
            }
            if (pretty) {
                out += '\n';
                append_indent(out, level);
            }
            out += '}';
            return;
        }
        case json::value_t::array: {
            const auto& elements = value.get_ref<const json::array_t&>();
            if (elements.empty()) {
                out += "[]";
                return;
            }
            out += pretty ? "[\n"sv : "["sv;
            bool first = true;
            for (const json& element : elements) {
                if (!first) out += separator;
                first = false;
                if (pretty) append_indent(out, inner);
                append_json_at(out, element, indent, inner);
            }
            if (pretty) {
                out += '\n';
                append_indent(out, level);
            }
            out += ']';
            return;
        }
        case json::value_t::string:
            append_utf8_json_string(out, value.get_ref<const json::string_t&>());
            return;
        case json::value_t::null:
            out += "null";
            return;
        case json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case json::value_t::number_integer:
            append_number_text(out, value.get<std::int64_t>());
            return;
        case json::value_t::number_unsigned:
            append_number_text(out, value.get<std::uint64_t>());
            return;
        case json::value_t::number_float:
            append_float_json(out, value.get<double>());
            return;
        default:
            // Binary values and anything else keep nlohmann's own form.
            out += value.dump(indent, ' ', false, json::error_handler_t::replace);
            return;
    }
}

}  // namespace

// Adds to what `out` already holds; nothing is cleared.
void append_json(std::string& out, const json& value, int indent) {
    append_json_at(out, value, indent, 0);
}

void append_utf8_json_string(std::string& out, std::string_view text) {
    if (is_valid_utf8(text)) {
        append_json_string(out, text);
        return;
    }
    // dump throws on invalid UTF-8 by default; the replace handler writes U+FFFD for the bad bytes
    // instead.
    out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tav
