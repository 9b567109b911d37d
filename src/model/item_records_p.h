#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.h"
#include "model/json_reader_p.h"
#include "model/json_text_p.h"
#include "model/project.h"

namespace tav {

// Readers of the records nested in a project file. Each starts where a value may start (white
// space first) and stops after the value; a record is an object or an array of its values.

// The items of `elements`, in file order.
Parsed<std::vector<Element>> read_element_fields(JsonReader& in);
// An item's `kind`: an object whose one key names the variant and holds its record.
Parsed<Kind> read_kind(JsonReader& in);
Parsed<Card> read_card(JsonReader& in);
// Nothing for null.
Parsed<std::optional<Camera>> read_camera(JsonReader& in);
Parsed<std::optional<Narration>> read_narration(JsonReader& in);
Parsed<std::optional<HandPhoto>> read_hand_photo(JsonReader& in);
Parsed<Rgb> read_rgb(JsonReader& in);     // [r, g, b]
Parsed<Vec2> read_point(JsonReader& in);  // [x, y]

// An enumerated value: one of `names`, exactly, as a string or as an object with that one key and
// the value null. Gives the name's position.
Parsed<std::size_t> read_enum_index(JsonReader& in, std::span<const std::string_view> names);

template <class E>
Parsed<E> read_enum_name(JsonReader& in) {
    auto index = read_enum_index(in, EnumNames<E>::names);
    if (!index) return Failure(std::move(index.error()));
    return static_cast<E>(*index);
}

// Writes the records of a project in one layout. A float that is not finite would make an
// unreadable file: the first such key, where a null can't stand, is kept in `fault`.
struct RecordWriter {
    RecordWriter(std::string& out, Layout layout) : json(out, layout) {}

    JsonWriter json;
    std::size_t item = 0;    // the item being written, counted from 1; 0 outside items
    std::string_view owner;  // the record being written outside items ("the hand photo")
    std::string fault;  // "The project can't be saved: `scale` of item 3 is not a finite number."
};

void put_string(RecordWriter& w, std::string_view key, std::string_view value);
void put_optional_string(RecordWriter& w, std::string_view key,
                         const std::optional<std::string>& value);
void put_bool(RecordWriter& w, std::string_view key, bool value);
void put_u64(RecordWriter& w, std::string_view key, uint64_t value);
void put_float(RecordWriter& w, std::string_view key, float value);
// Null when there is no value or it is not finite; null reads back as no value.
void put_optional_float(RecordWriter& w, std::string_view key, std::optional<float> value);
void put_rgb(RecordWriter& w, std::string_view key, Rgb value);

template <class E>
void put_enum(RecordWriter& w, std::string_view key, E value) {
    w.json.key(key);
    w.json.string(enum_name(value));
}

void write_elements(RecordWriter& w, const std::vector<Element>& elements);
void write_hand_photo(RecordWriter& w, const std::optional<HandPhoto>& photo);

// The compact card text: `template`, `fields` in ascending byte order of their names, `animate`,
// `font`. The card frame cache keys cards by this text.
std::string write_card_json(const Card& card);

}  // namespace tav
