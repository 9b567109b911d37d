#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/try.h"

namespace tav {

// A read value, or the message of the first error. The reader that failed stays where reading
// stopped, and `JsonReader::error_text` adds that place to the message.
template <class T>
using Parsed = std::expected<T, std::string>;
using Failure = std::unexpected<std::string>;

// A JSON number as read: an integer when it has no fraction or exponent and fits (a negative one
// in 64 signed bits), else a 64-bit double.
struct JsonNumber {
    enum class Type : uint8_t { unsigned_integer, negative_integer, real };
    Type type = Type::unsigned_integer;
    uint64_t unsigned_value = 0;
    int64_t negative_value = 0;
    double real = 0.0;
};

// One pass over a JSON text, building no tree: the readers of the project file step through it
// with the calls below. Nesting deeper than 127 arrays and objects is refused.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text)
        : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {}

    // Skips space, tab, line feed and carriage return; false at the end of the text.
    bool skip_space() {
        while (pos_ != end_ && (*pos_ == ' ' || *pos_ == '\n' || *pos_ == '\t' || *pos_ == '\r')) {
            ++pos_;
        }
        return pos_ != end_;
    }
    // The byte where reading stands; only after `skip_space` gave true.
    char peek() const { return *pos_; }
    // Skips white space to the first byte of a value.
    Parsed<char> value_start() {
        if (!skip_space()) return fail("EOF while parsing a value");
        return *pos_;
    }

    // Fails where reading stands; `fail_at_next` counts the unexpected byte there as read.
    Failure fail(std::string message) const { return Failure(std::move(message)); }
    Failure fail_at_next(std::string message) {
        if (pos_ != end_) ++pos_;
        return fail(std::move(message));
    }
    // "invalid type: {found}, expected {expected}" for the value that starts here (a scalar is read
    // to name it); a malformed value gives its own error instead.
    Failure invalid_type(std::string_view expected);
    // "{message} at line L column C" for the place where reading stands.
    std::string error_text(std::string_view message) const;
    // Only white space may follow the document.
    Parsed<void> end_of_text();

    // Arrays and objects. `open` takes the `[` or `{` here and counts the nesting; `close` takes
    // the closing bracket that `next_element` or `next_entry` stopped before.
    Parsed<void> open() {
        if (--depth_left_ == 0) return fail_at_next("recursion limit exceeded");
        ++pos_;
        return {};
    }
    void close() {
        ++depth_left_;
        ++pos_;
    }
    // Moves to the next value of an array: false at its end.
    Parsed<bool> next_element(bool& first);
    // Moves to the quotation mark of the next key of an object: false at its end.
    Parsed<bool> next_entry(bool& first);
    Parsed<void> colon();
    // After the last value of an array of fixed length: its closing bracket.
    Parsed<void> end_fixed_array();

    // The string whose quotation mark is here, decoded; the view lasts until the next read.
    Parsed<std::string_view> string_here() { return scan_string(true); }
    // The number that starts here.
    Parsed<JsonNumber> number_here();
    // Consumes a null here; false, consuming nothing, when the next value is not null.
    Parsed<bool> take_null();
    // The word true, false or null, whose first byte is here.
    Parsed<void> ident(std::string_view word);
    // Reads over any well-formed value.
    Parsed<void> skip_value();

  private:
    struct NumberText;
    Parsed<void> scan_number(NumberText& n);
    Parsed<std::string_view> scan_string(bool decode);
    Parsed<void> escape(bool decode);
    Parsed<uint16_t> hex_escape();
    Parsed<std::string> describe_value();

    const char* begin_;
    const char* pos_;
    const char* end_;
    int depth_left_ = 128;
    std::string scratch_;  // a string with escapes, decoded
};

// The value forms shared by every record, each with its expecting text for errors.
Parsed<std::string> read_string(JsonReader& in);  // "a string"
Parsed<bool> read_bool(JsonReader& in);           // "a boolean"
Parsed<uint64_t> read_u64(JsonReader& in);        // "u64"
Parsed<uint32_t> read_u32(JsonReader& in);        // "u32"
Parsed<uint8_t> read_u8(JsonReader& in);          // "u8"
// "f32": any number, rounded to the nearest 32-bit float; one beyond the float range is refused.
Parsed<float> read_f32(JsonReader& in);

// null for no value, else the value as `Read` reads it.
template <auto Read>
auto read_optional(JsonReader& in) -> Parsed<
    std::optional<typename std::invoke_result_t<decltype(Read), JsonReader&>::value_type>> {
    if (TAV_TRY(in.take_null())) return std::nullopt;
    return TAV_TRY(Read(in));
}

// An array of exactly N values; `expected` names it in errors ("an array of length 3").
template <std::size_t N, class T>
Parsed<std::array<T, N>> read_array(JsonReader& in, Parsed<T> (*read)(JsonReader&),
                                    std::string_view expected) {
    if (TAV_TRY(in.value_start()) != '[') return in.invalid_type(expected);
    TAV_TRY(in.open());
    std::array<T, N> values;
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
        if (!TAV_TRY(in.next_element(first))) {
            in.close();
            return in.fail("invalid length " + std::to_string(i) + ", expected " +
                           std::string(expected));
        }
        values[i] = TAV_TRY(read(in));
    }
    TAV_TRY(in.end_fixed_array());
    return values;
}

}  // namespace tav
