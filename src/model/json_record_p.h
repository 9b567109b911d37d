#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "model/json_reader_p.h"
#include "model/record_writer_p.h"

namespace tav {

// Records of the project file and of the other files in its JSON (the autosave record): a JSON
// object of named keys, or an array of the values by position. One table per record names each key
// once, with how its value is read and written and, when the key may be left out, what its absence
// gives. Writing gives every key in table order but a sparse one at its missing value.

enum class Presence : uint8_t {
    required,   // a missing key is an error, and so is a missing position
    nullable,   // a missing key reads as null, the member's default; the position is still needed
    defaulted,  // a missing key or position gives the value the field names
    sparse,     // as defaulted, and not written while it holds that value, so files that never
                // use it keep their form
};

template <class W>
struct WrittenValue;
template <class V>
struct WrittenValue<void (*)(RecordWriter&, const V&)> {
    using type = V;
};

// How a value stands in a record: its writer, and a reader of the same type that either gives the
// value or reads into one. A type rather than a value, so that it can be a template argument (g++
// 12 refuses class values holding functions).
template <auto Read, auto Write>
struct Form {
    using Value = typename WrittenValue<decltype(Write)>::type;

    // Reads into `value`, which holds its member default or its record's start; a large value is
    // best read in place.
    static Parsed<void> read(JsonReader& in, Value& value) {
        if constexpr (std::is_invocable_v<decltype(Read), JsonReader&, Value&>) {
            return Read(in, value);
        } else {
            static_assert(
                std::is_same_v<std::invoke_result_t<decltype(Read), JsonReader&>, Parsed<Value>>,
                "the reader gives the type the writer writes");
            value = TAV_TRY(Read(in));
            return {};
        }
    }
    static constexpr void (*write)(RecordWriter&, const Value&) = Write;
};

// A value in the form F, read from its member default.
template <class F>
Parsed<typename F::Value> read_as(JsonReader& in) {
    typename F::Value value{};
    TAV_TRY(F::read(in, value));
    return value;
}

// null for no value, else the value in the form F, read from its member default.
template <class F>
Parsed<void> read_optional_into(JsonReader& in, std::optional<typename F::Value>& value) {
    if (TAV_TRY(in.take_null())) {
        value.reset();
        return {};
    }
    return F::read(in, value.emplace());
}

template <class F>
void write_optional(RecordWriter& w, const std::optional<typename F::Value>& value) {
    if (value) {
        F::write(w, *value);
    } else {
        w.json.null();
    }
}

// How one field of a record of type T is read, written and started.
template <class T>
struct FieldAccess {
    Parsed<void> (*read)(JsonReader&, T&);
    void (*write)(RecordWriter&, const T&);
    void (*missing)(T&);  // stores the value a missing key gives; only a defaulted field has one
    // Whether `missing` is set; a plain flag, as comparing function addresses is not a constant
    // expression in every build (UndefinedBehaviorSanitizer's).
    bool names_missing;
    bool (*at_missing)(const T&);  // whether the value is the one a missing key gives
};

template <class T>
struct Field {
    std::string_view key;
    Presence presence;
    FieldAccess<T> access;
};

template <class T, std::size_t N>
struct Record {
    static_assert(N <= 64, "the keys seen while reading are kept in 64 bits");
    using Value = T;

    // Refuses, at compile time, a defaulted field that names no missing value, and a field of
    // another presence that names one.
    consteval Record(std::string_view name, std::array<Field<T>, N> fields,
                     std::string_view owner = {})
        : name(name), fields(fields), owner(owner) {
        for (const Field<T>& field : fields) {
            const bool may_miss =
                field.presence == Presence::defaulted || field.presence == Presence::sparse;
            if (may_miss != field.access.names_missing) {
                throw "exactly the defaulted and sparse fields name the value a missing key gives";
            }
        }
    }

    std::string_view name;  // "struct Element"
    std::array<Field<T>, N> fields;
    std::string_view owner;  // how a fault names a value of this record outside items
};

template <const auto& R>
using RecordValue = typename std::remove_cvref_t<decltype(R)>::Value;

// A string literal as a template argument: the missing value of a string field.
template <std::size_t N>
struct FixedText {
    consteval FixedText(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    constexpr operator std::string_view() const { return {text, N - 1}; }
    char text[N];
};

// The missing value of a map or a list: no entries.
inline constexpr struct NoEntries {
} no_entries;

namespace detail {

template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Owner = C;
    using Value = V;
};

template <auto Member>
using MemberOwner = typename MemberOf<decltype(Member)>::Owner;

template <auto Member, class F>
Parsed<void> read_member(JsonReader& in, MemberOwner<Member>& record) {
    static_assert(std::is_same_v<typename MemberOf<decltype(Member)>::Value, typename F::Value>,
                  "the form reads and writes the member's own type");
    return F::read(in, record.*Member);
}

template <auto Member, class F>
void write_member(RecordWriter& w, const MemberOwner<Member>& record) {
    F::write(w, record.*Member);
}

template <auto Member, auto Missing>
void set_missing(MemberOwner<Member>& record) {
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(Missing)>, NoEntries>) {
        record.*Member = {};
    } else {
        record.*Member = Missing;
    }
}

template <auto Member, auto Missing>
bool holds_missing(const MemberOwner<Member>& record) {
    return record.*Member == Missing;
}

template <auto Member, auto... Missing>
constexpr auto missing_setter() {
    static_assert(sizeof...(Missing) <= 1, "a field has one missing value");
    void (*setter)(MemberOwner<Member>&) = nullptr;
    if constexpr (sizeof...(Missing) == 1) setter = set_missing<Member, Missing...>;
    return setter;
}

}  // namespace detail

// The field that is the member `Member` in the form `F`; when its key is defaulted, `Missing` is
// the value a missing key gives (a FixedText for a string, std::nullopt, no_entries, or the value).
template <auto Member, class F, auto... Missing>
inline constexpr FieldAccess<detail::MemberOwner<Member>> member{
    detail::read_member<Member, F>, detail::write_member<Member, F>,
    detail::missing_setter<Member, Missing...>(), sizeof...(Missing) == 1, nullptr};

// A sparse field: the member `Member` in the form `F`, `Missing` given by a missing key and left
// unwritten.
template <auto Member, class F, auto Missing>
inline constexpr FieldAccess<detail::MemberOwner<Member>> sparse_member{
    detail::read_member<Member, F>, detail::write_member<Member, F>,
    detail::missing_setter<Member, Missing>(), true, detail::holds_missing<Member, Missing>};

// Makes a value that holds its member defaults the record's start value: stores what each missing
// defaulted key gives.
template <class T, std::size_t N>
void set_missing_values(const Record<T, N>& record, T& value) {
    for (const Field<T>& field : record.fields) {
        if (field.access.missing) field.access.missing(value);
    }
}

// A record's value before reading.
template <class T, std::size_t N>
T start_value(const Record<T, N>& record) {
    T value{};
    set_missing_values(record, value);
    return value;
}

namespace detail {

// The field named `key`; keys usually come in order, so the one after the last is tried first.
template <class T, std::size_t N>
std::size_t find_field(const std::array<Field<T>, N>& fields, std::string_view key,
                       std::size_t hint) {
    if (hint < N && fields[hint].key == key) return hint;
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].key == key) return i;
    }
    return N;
}

template <class T, std::size_t N>
Parsed<void> read_record_object(JsonReader& in, const Record<T, N>& record, T& out) {
    TAV_TRY(in.open());
    uint64_t seen = 0;
    std::size_t hint = 0;
    bool first = true;
    while (TAV_TRY(in.next_entry(first))) {
        const std::string_view key = TAV_TRY(in.string_here());
        const std::size_t i = find_field(record.fields, key, hint);
        if (i == N) {
            TAV_TRY(in.colon());
            TAV_TRY(in.skip_value());
            continue;
        }
        const uint64_t bit = uint64_t{1} << i;
        if (seen & bit) return in.fail(fmt::format("duplicate field `{}`", record.fields[i].key));
        seen |= bit;
        TAV_TRY(in.colon());
        TAV_TRY(record.fields[i].access.read(in, out));
        hint = i + 1;
    }
    in.close();
    for (std::size_t i = 0; i < N; ++i) {
        if (record.fields[i].presence == Presence::required && !(seen >> i & 1)) {
            return in.fail(fmt::format("missing field `{}`", record.fields[i].key));
        }
    }
    return {};
}

template <class T, std::size_t N>
Parsed<void> read_record_array(JsonReader& in, const Record<T, N>& record, T& out) {
    TAV_TRY(in.open());
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
        if (TAV_TRY(in.next_element(first))) {
            TAV_TRY(record.fields[i].access.read(in, out));
            continue;
        }
        for (std::size_t j = i; j < N; ++j) {
            if (record.fields[j].presence == Presence::required ||
                record.fields[j].presence == Presence::nullable) {
                // The length named is that of the fields every file has.
                const auto full = static_cast<std::size_t>(std::ranges::count_if(
                    record.fields,
                    [](const Field<T>& field) { return field.presence != Presence::sparse; }));
                in.close();
                return in.fail(fmt::format("invalid length {}, expected {} with {} element{}", j,
                                           record.name, full, full == 1 ? "" : "s"));
            }
        }
        break;
    }
    return in.end_fixed_array();
}

}  // namespace detail

// Reads a record into `out`, which holds its start value (`start_value`): the object form by key
// (unknown keys read over, a repeated key refused), or the array form by position.
template <class T, std::size_t N>
Parsed<void> read_record(JsonReader& in, const Record<T, N>& record, T& out) {
    const char start = TAV_TRY(in.value_start());
    if (start == '{') return detail::read_record_object(in, record, out);
    if (start == '[') return detail::read_record_array(in, record, out);
    return in.invalid_type(record.name);
}

namespace detail {

template <const auto& R, std::size_t I>
void write_field(RecordWriter& w, const RecordValue<R>& value) {
    constexpr const auto& field = R.fields[I];
    if constexpr (field.presence == Presence::sparse) {
        if (field.access.at_missing(value)) return;
    }
    w.json.key(field.key);
    w.key = field.key;
    constexpr auto write = field.access.write;
    write(w, value);
}

template <const auto& R, std::size_t... I>
void write_fields(RecordWriter& w, const RecordValue<R>& value, std::index_sequence<I...>) {
    (write_field<R, I>(w, value), ...);
}

}  // namespace detail

// Writes the record R as an object of every key in table order. R is a template argument so that
// each field's writer is called directly, not through the table.
template <const auto& R>
void write_record(RecordWriter& w, const RecordValue<R>& value) {
    const std::string_view outer_owner = w.owner;
    if constexpr (!R.owner.empty()) w.owner = R.owner;
    w.json.begin_object();
    detail::write_fields<R>(w, value, std::make_index_sequence<R.fields.size()>{});
    w.json.end_object();
    w.owner = outer_owner;
}

// The record R as a value, read from its start value.
template <const auto& R>
Parsed<void> read_record_into(JsonReader& in, RecordValue<R>& value) {
    value = start_value(R);
    return read_record(in, R, value);
}

// The forms of the values that every record may hold.
namespace form {

using String = Form<read_string, write_string>;
using Bool = Form<read_bool, write_bool>;
using U64 = Form<read_u64, write_u64>;
using U32 = Form<read_u32, write_u32>;
using F32 = Form<read_f32, write_f32>;
// A float or null; one that is not finite is written null.
using F32OrNull = Form<read_optional<read_f32>, write_optional_f32>;
// null for no value, else the value in the form F.
template <class F>
using Optional = Form<read_optional_into<F>, write_optional<F>>;
// The record R as a value.
template <const auto& R>
using Nested = Form<read_record_into<R>, write_record<R>>;

}  // namespace form

}  // namespace tav
