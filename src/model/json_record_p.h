#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "model/json_reader_p.h"

namespace tav {

// Records of the project file: a JSON object of named keys, or an array of the values by position.

enum class Presence : uint8_t {
    required,   // a missing key is an error, and so is a missing position
    nullable,   // a missing key reads as null; the position is still needed
    defaulted,  // a missing key or position keeps the value the record starts with
};

template <class T>
struct Field {
    std::string_view key;
    Presence presence;
    Parsed<void> (*read)(JsonReader&, T&);
};

template <class T, std::size_t N>
struct Record {
    std::string_view name;  // "struct Element"
    std::array<Field<T>, N> fields;
};

// A field reader that stores the value `Read` gives in the member `Member`.
template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Owner = C;
};

template <auto Member, auto Read>
Parsed<void> into(JsonReader& in, typename MemberOf<decltype(Member)>::Owner& record) {
    auto value = Read(in);
    if (!value) return Failure(std::move(value.error()));
    record.*Member = std::move(*value);
    return {};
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
    static_assert(N <= 64);
    if (auto opened = in.open(); !opened) return opened;
    uint64_t seen = 0;
    std::size_t hint = 0;
    bool first = true;
    for (;;) {
        auto more = in.next_entry(first);
        if (!more) return Failure(std::move(more.error()));
        if (!*more) break;
        auto key = in.string_here();
        if (!key) return Failure(std::move(key.error()));
        const std::size_t i = find_field(record.fields, *key, hint);
        if (i == N) {
            if (auto sep = in.colon(); !sep) return sep;
            if (auto skipped = in.skip_value(); !skipped) return skipped;
            continue;
        }
        const uint64_t bit = uint64_t{1} << i;
        if (seen & bit) return in.fail(fmt::format("duplicate field `{}`", record.fields[i].key));
        seen |= bit;
        if (auto sep = in.colon(); !sep) return sep;
        if (auto value = record.fields[i].read(in, out); !value) return value;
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
    if (auto opened = in.open(); !opened) return opened;
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
        auto more = in.next_element(first);
        if (!more) return Failure(std::move(more.error()));
        if (*more) {
            if (auto value = record.fields[i].read(in, out); !value) return value;
            continue;
        }
        for (std::size_t j = i; j < N; ++j) {
            if (record.fields[j].presence != Presence::defaulted) {
                in.close();
                return in.fail(fmt::format("invalid length {}, expected {} with {} element{}", j,
                                           record.name, N, N == 1 ? "" : "s"));
            }
        }
        break;
    }
    return in.end_fixed_array();
}

}  // namespace detail

// Reads a record into `out`, which holds the values of keys that may be left out: the object
// form by key (unknown keys read over, a repeated key refused), or the array form by position.
template <class T, std::size_t N>
Parsed<void> read_record(JsonReader& in, const Record<T, N>& record, T& out) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start == '{') return detail::read_record_object(in, record, out);
    if (*start == '[') return detail::read_record_array(in, record, out);
    return in.invalid_type(record.name);
}

}  // namespace tav
