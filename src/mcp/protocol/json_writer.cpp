#include "mcp/protocol/json_writer.h"

#include <algorithm>
#include <array>
#include <bit>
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
        if (i == size) break;
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        if (size - i < length) return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf) return false;
        }
        i += length;
    }
    return true;
}

// Whether every byte is printable ASCII that a JSON string holds as it is.
bool is_plain_ascii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// Texts up to this long are first tried as plain ASCII: keys and words, which most are.
constexpr std::size_t short_text = 64;

constexpr std::string_view spaces =
    "                                                                ";

// Writes into `out` through a pointer, the string grown in large steps and cut to what was
// written at the end: an indented summary is thousands of short pieces (separator, indent, key,
// number), and an append each costs more than their bytes.
class Sink {
  public:
    explicit Sink(std::string& out) : out_(out), used_(out.size()) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() { out_.resize(used_); }

    // Where the next `n` bytes go; `advance` then says how many were written.
    char* room(std::size_t n) {
        if (out_.size() - used_ < n) {
            // Up to the capacity there is, else past it, which the string doubles; the bytes past
            // what was written are left as they are, to be written over.
            const std::size_t size = std::max(used_ + n, out_.capacity());
            out_.resize_and_overwrite(size, [](char*, std::size_t all) { return all; });
        }
        return out_.data() + used_;
    }
    void advance(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }

    void put(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    void indent(int count) {
        for (auto left = static_cast<std::size_t>(count); left > 0;) {
            const std::size_t part = std::min(left, spaces.size());
            put(spaces.substr(0, part));
            left -= part;
        }
    }
    // The string as written so far, for the writers that append to one.
    std::string& text() {
        out_.resize(used_);
        return out_;
    }
    // Takes up again after `text` was appended to.
    void resume() { used_ = out_.size(); }

    // The text of a recent float by its bits, kept for the value being written.
    struct RecentFloat {
        std::uint64_t bits = 0;
        std::uint8_t size = 0;  // 0: none yet
        char text[31];
    };
    RecentFloat& recent_float(std::uint64_t bits) {
        return recent_floats_[(bits * 0x9e3779b97f4a7c15) >> 58];
    }

  private:
    std::string& out_;
    std::size_t used_;
    std::array<RecentFloat, 64> recent_floats_{};
};

void put_string(Sink& sink, std::string_view text) {
    if (text.size() <= short_text && is_plain_ascii(text)) {
        char* at = sink.room(text.size() + 2);
        *at++ = '"';
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        *at++ = '"';
        sink.advance(at);
        return;
    }
    append_utf8_json_string(sink.text(), text);
    sink.resume();
}

template <typename Whole>
void put_whole(Sink& sink, Whole value) {
    char* at = sink.room(24);
    sink.advance(std::to_chars(at, at + 24, value).ptr);
}

// The digits nlohmann's serializer writes for a double (its own shortest form: 2.0, 1e+300), or
// null when the value is not finite.
void put_float(Sink& sink, double value) {
    if (!std::isfinite(value)) {
        sink.put("null");
        return;
    }
    // A whole number of at most 15 digits is written as its digits and ".0", the form nlohmann
    // gives it, without the search for the shortest digits: most of a summary's numbers are.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        if (value == 0.0) {
            sink.put(std::signbit(value) ? "-0.0"sv : "0.0"sv);
            return;
        }
        char* at = sink.room(24);
        at = std::to_chars(at, at + 22, static_cast<std::int64_t>(value)).ptr;
        *at++ = '.';
        *at++ = '0';
        sink.advance(at);
        return;
    }
    // The shortest-digit search is the slow part, and a summary repeats its fractions (every
    // item's anchor and pause): the sink keeps the texts of recent ones by their bits.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Sink::RecentFloat& slot = sink.recent_float(bits);
    if (slot.size == 0 || slot.bits != bits) {
        const char* end =
            nlohmann::detail::to_chars(slot.text, slot.text + sizeof slot.text, value);
        slot.bits = bits;
        slot.size = static_cast<std::uint8_t>(end - slot.text);
    }
    sink.put(std::string_view(slot.text, slot.size));
}

// Starts the next member or element: the separator after the one before and, indented, its line.
void put_item_start(Sink& sink, bool first, bool pretty, int level) {
    if (!first) sink.put(pretty ? ",\n"sv : ","sv);
    if (pretty) sink.indent(level);
}

// A member's start and key: written at once when the indent and the key are short and the key
// plain, as nearly all are.
void put_key(Sink& sink, std::string_view key, bool first, bool pretty, int level) {
    const auto spaces_size = static_cast<std::size_t>(pretty ? level : 0);
    if (spaces_size > spaces.size() || key.size() > short_text || !is_plain_ascii(key)) {
        put_item_start(sink, first, pretty, level);
        put_string(sink, key);
        sink.put(pretty ? ": "sv : ":"sv);
        return;
    }
    char* at = sink.room(2 + spaces.size() + short_text + 4);
    if (!first) {
        *at++ = ',';
        if (pretty) *at++ = '\n';
    }
    std::memcpy(at, spaces.data(), spaces.size());
    at += spaces_size;
    *at++ = '"';
    std::memcpy(at, key.data(), key.size());
    at += key.size();
    *at++ = '"';
    *at++ = ':';
    if (pretty) *at++ = ' ';
    sink.advance(at);
}

void put_json(Sink& sink, const json& value, int indent, int level) {
    const bool pretty = indent >= 0;
    const int inner = level + (pretty ? indent : 0);
    switch (value.type()) {
        case json::value_t::object: {
            const auto& members = value.get_ref<const json::object_t&>();
            if (members.empty()) {
                sink.put("{}");
                return;
            }
            sink.put(pretty ? "{\n"sv : "{"sv);
            bool first = true;
            for (const auto& [key, member] : members) {
                put_key(sink, key, first, pretty, inner);
                first = false;
                put_json(sink, member, indent, inner);
            }
            if (pretty) {
                sink.put("\n");
                sink.indent(level);
            }
            sink.put("}");
            return;
        }
        case json::value_t::array: {
            const auto& elements = value.get_ref<const json::array_t&>();
            if (elements.empty()) {
                sink.put("[]");
                return;
            }
            sink.put(pretty ? "[\n"sv : "["sv);
            bool first = true;
            for (const json& element : elements) {
                put_item_start(sink, first, pretty, inner);
                first = false;
                put_json(sink, element, indent, inner);
            }
            if (pretty) {
                sink.put("\n");
                sink.indent(level);
            }
            sink.put("]");
            return;
        }
        case json::value_t::string:
            put_string(sink, value.get_ref<const json::string_t&>());
            return;
        case json::value_t::null:
            sink.put("null");
            return;
        case json::value_t::boolean:
            sink.put(value.get<bool>() ? "true"sv : "false"sv);
            return;
        case json::value_t::number_integer:
            put_whole(sink, value.get<std::int64_t>());
            return;
        case json::value_t::number_unsigned:
            put_whole(sink, value.get<std::uint64_t>());
            return;
        case json::value_t::number_float:
            put_float(sink, value.get<double>());
            return;
        default:
            // Binary values and anything else keep nlohmann's own form.
            sink.put(value.dump(indent, ' ', false, json::error_handler_t::replace));
            return;
    }
}

}  // namespace

void append_json(std::string& out, const json& value, int indent) {
    Sink sink(out);
    put_json(sink, value, indent, 0);
}

void append_utf8_json_string(std::string& out, std::string_view text) {
    if (text.size() <= short_text && is_plain_ascii(text)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    if (is_valid_utf8(text)) {
        append_json_string(out, text);
        return;
    }
    out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tav
