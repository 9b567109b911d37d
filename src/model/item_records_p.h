#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.h"
#include "model/json_reader_p.h"
#include "model/json_record_p.h"
#include "model/project.h"

namespace tav {

// Readers and writers of the records nested in a project file. Each reader starts where a value
// may start (white space first) and stops after the value; a record is an object or an array of
// its values. Each writer writes the value of `w.key`.

// The items of `elements`, in file order.
Parsed<std::vector<Element>> read_element_fields(JsonReader& in);
void write_elements(RecordWriter& w, const std::vector<Element>& elements);
// An item's `kind`: an object whose one key names the variant and holds its record.
Parsed<Kind> read_kind(JsonReader& in);
Parsed<Card> read_card(JsonReader& in);
// Nothing for null.
Parsed<std::optional<Camera>> read_camera(JsonReader& in);
Parsed<std::optional<Narration>> read_narration(JsonReader& in);
Parsed<std::optional<HandPhoto>> read_hand_photo(JsonReader& in);
void write_hand_photo(RecordWriter& w, const std::optional<HandPhoto>& photo);
Parsed<Rgb> read_rgb(JsonReader& in);     // [r, g, b]
Parsed<Vec2> read_point(JsonReader& in);  // [x, y]
void write_rgb(RecordWriter& w, const Rgb& value);
void write_point(RecordWriter& w, const Vec2& value);

// An enumerated value: one of `names`, exactly, as a string or as an object with that one key and
// the value null. Gives the name's position.
Parsed<std::size_t> read_enum_index(JsonReader& in, std::span<const std::string_view> names);

template <class E>
Parsed<E> read_enum_name(JsonReader& in) {
    return static_cast<E>(TAV_TRY(read_enum_index(in, EnumNames<E>::names)));
}

template <class E>
void write_enum_name(RecordWriter& w, const E& value) {
    w.json.string(enum_name(value));
}

namespace form {

using Rgb = Form<read_rgb, write_rgb>;
using Point = Form<read_point, write_point>;
template <class E>
using Enum = Form<read_enum_name<E>, write_enum_name<E>>;
using Elements = Form<read_element_fields, write_elements>;
using HandPhoto = Form<read_hand_photo, write_hand_photo>;

}  // namespace form

}  // namespace tav
