#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/json_text_p.h"

namespace tav {

// Writes records in one layout. A float that is not finite would make an unreadable file: the
// first such key, where a null can't stand, is kept in `fault`.
struct RecordWriter {
    RecordWriter(std::string& out, Layout layout) : json(out, layout) {}

    JsonWriter json;
    std::string_view key;    // the key whose value is being written, for `fault`
    std::size_t item = 0;    // the item being written, counted from 1; 0 outside items
    std::string_view owner;  // the record being written outside items ("the hand photo")
    std::string fault;  // "The project can't be saved: `scale` of item 3 is not a finite number."
};

// Keeps in `fault` that the value of `w.key` is not finite, unless a value before it was not.
void refuse_non_finite(RecordWriter& w);

// The value forms shared by every record, the counterparts of the readers in json_reader.h. Each
// writes the value of `w.key`, whose key is written already.
void write_string(RecordWriter& w, const std::string& value);
void write_bool(RecordWriter& w, const bool& value);
void write_u64(RecordWriter& w, const uint64_t& value);
void write_u32(RecordWriter& w, const uint32_t& value);
void write_f32(RecordWriter& w, const float& value);
// Null when there is no value or it is not finite; null reads back as no value.
void write_optional_f32(RecordWriter& w, const std::optional<float>& value);

}  // namespace tav
