/*
 * Turns items and their parts into JSON and back, driven by constexpr tables that tie each file
 * key to a member, a presence and a form. Reading and writing share these tables, so a changed row
 * alters both directions. A kind is an object with one key, its name; `kinds` leads from that
 * name, or from the variant's index, to the functions for the record inside. Missing values are
 * set before a record is read, and the read then overwrites them. Failures travel up through
 * TAV_TRY, so the first one ends the read.
 */
#include "model/item_records_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <variant>

#include <fmt/format.h>

#include "model/card_json.h"

namespace tav {
namespace {

constexpr auto required = Presence::required;
constexpr auto nullable = Presence::nullable;
constexpr auto defaulted = Presence::defaulted;

// Two names come out as "`Flow` or `Wait`", three or more as "one of `Calm`, `Lively`, `Bouncy`",
// and a single name stands alone without "one of".
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string text = fmt::format("unknown variant `{}`, expected ", name);
    if (names.size() == 2) return text + fmt::format("`{}` or `{}`", names[0], names[1]);
    if (names.size() > 2) text += "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ", ";
        text += fmt::format("`{}`", names[i]);
    }
    return text;
}

// The result is a position in `names`, so that list must follow the order of whatever the position
// will index: Kind's alternatives or an enum's values. Names are compared exactly, letter case
// included.
Parsed<std::size_t> match_name(JsonReader& in, std::string_view name,
                               std::span<const std::string_view> names) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return in.fail(unknown_variant(name, names));
    return static_cast<std::size_t>(found - names.begin());
}

// The tagged form {"Name": value}: the key after the opening brace, then the closing brace.
Parsed<std::string_view> read_tag(JsonReader& in) {
    // The caller has already opened the brace. An empty object fails with "expected value", and a
    // key such as 3 with "key must be a string".
    const char start = TAV_TRY(in.value_start());
    if (start == '"') return in.string_here();
    return in.fail_at_next(start == '}' ? "expected value" : "key must be a string");
}

Parsed<void> close_tag(JsonReader& in) {
    if (!in.skip_space()) return in.fail("EOF while parsing an object");
    // Just one key may stand in the object: a comma here, as in {"Text": {...}, "Image": {...}},
    // fails instead of starting a second entry.
    if (in.peek() != '}') return in.fail_at_next("expected value");
    in.close();
    return {};
}

using TextMap = std::map<std::string, std::string>;

// An object of strings under any names, read into an empty map; a repeated name keeps its later
// value.
Parsed<void> read_text_map(JsonReader& in, TextMap& map) {
    if (TAV_TRY(in.value_start()) != '{') return in.invalid_type("a map");
    TAV_TRY(in.open());
    bool first = true;
    while (TAV_TRY(in.next_entry(first))) {
        // Copied out of the view, because the map owns its keys and the reader moves on to the
        // value before the entry is stored.
        std::string name(TAV_TRY(in.string_here()));
        TAV_TRY(in.colon());
        map.insert_or_assign(std::move(name), TAV_TRY(read_string(in)));
    }
    in.close();
    return {};
}

// The names in ascending byte order, as std::map keeps them.
void write_text_map(RecordWriter& w, const TextMap& map) {
    w.json.begin_object();
    for (const auto& [name, text] : map) {
        w.json.text_key(name);
        w.json.string(text);
    }
    w.json.end_object();
}

using TextMapForm = Form<read_text_map, write_text_map>;

// The file's key `template` is a C++ keyword, hence the member name template_key. A defaulted row
// carries the value a card gets when the key is absent, such as true for `animate`. Web items,
// read_card and write_card_json all go through this one record, so a new row reaches all three.
constexpr Record<Card, 4> card_record{
    "struct Card",
    {{
        {"template", required, member<&Card::template_key, form::String>},
        {"fields", defaulted, member<&Card::fields, TextMapForm, no_entries>},
        {"animate", defaulted, member<&Card::animate, form::Bool, true>},
        {"font", defaulted, member<&Card::font, form::String, FixedText{""}>},
    }}};

constexpr Record<Drawing, 1> drawing_record{
    "struct variant Kind::Drawing", {{{"name", required, member<&Drawing::name, form::String>}}}};

// All three are required: a text lacking its size or font is refused, not filled in from
// new_text_size and new_text_font, which are for new items.
constexpr Record<Text, 3> text_record{"struct variant Kind::Text",
                                      {{
                                          {"text", required, member<&Text::text, form::String>},
                                          {"size", required, member<&Text::size, form::F32>},
                                          {"font", required, member<&Text::font, form::String>},
                                      }}};

constexpr Record<Image, 3> image_record{"struct variant Kind::Image",
                                        {{
                                            {"path", required, member<&Image::path, form::String>},
                                            {"w", required, member<&Image::w, form::F32>},
                                            {"h", required, member<&Image::h, form::F32>},
                                        }}};

constexpr Record<Vector, 5> vector_record{
    "struct variant Kind::Vector",
    {{
        {"path", required, member<&Vector::path, form::String>},
        {"w", required, member<&Vector::w, form::F32>},
        {"h", required, member<&Vector::h, form::F32>},
        {"frames", required, member<&Vector::frames, form::F32>},
        {"fps", required, member<&Vector::fps, form::F32>},
    }}};

// The card keeps its own object inside this one, by way of card_record, which therefore has to be
// defined above.
constexpr Record<Web, 5> web_record{
    "struct variant Kind::Web",
    {{
        {"card", required, member<&Web::card, form::Nested<card_record>>},
        {"w", required, member<&Web::w, form::F32>},
        {"h", required, member<&Web::h, form::F32>},
        {"frames", required, member<&Web::frames, form::F32>},
        {"fps", required, member<&Web::fps, form::F32>},
    }}};

// One alternative of Kind: the name that tags it in the file and the record inside the tag.
struct KindEntry {
    std::string_view name;
    std::size_t index;  // of the alternative in Kind
    // Replaces whatever the Kind held before, so the old alternative need not match.
    Parsed<void> (*read)(JsonReader&, Kind&);
    // Needs a Kind that holds this entry's alternative, since std::get throws on another one.
    void (*write)(RecordWriter&, const Kind&);
};

// The position of V among Kind's alternatives; their count when V is none of them.
template <class V, std::size_t I = 0>
constexpr std::size_t kind_index() {
    if constexpr (I == std::variant_size_v<Kind> ||
                  std::is_same_v<std::variant_alternative_t<I, Kind>, V>) {
        // The count starts at 0 and rises by one for each alternative that is not V: Image is
        // reached after Drawing and Text, so it gives 2.
        return I;
    } else {
        return kind_index<V, I + 1>();
    }
}

// Read in place: a kind is the larger part of an item.
template <const auto& R>
Parsed<void> read_alternative(JsonReader& in, Kind& kind) {
    // emplace drops the old alternative first, so a read that fails leaves the kind changed. The
    // missing values must be set before read_record; afterwards they would overwrite what came
    // from the file.
    auto& value = kind.emplace<RecordValue<R>>();
    set_missing_values(R, value);
    return read_record(in, R, value);
}

template <const auto& R>
void write_alternative(RecordWriter& w, const Kind& kind) {
    write_record<R>(w, std::get<RecordValue<R>>(kind));
}

// Only the name is given by hand. The index and both functions follow from R, so an entry cannot
// join one kind's reader to another's writer.
template <const auto& R>
constexpr KindEntry alternative(std::string_view name) {
    return {name, kind_index<RecordValue<R>>(), read_alternative<R>, write_alternative<R>};
}

// Indexed by Kind's alternatives.
constexpr std::array kinds{
    alternative<drawing_record>("Drawing"), alternative<text_record>("Text"),
    alternative<image_record>("Image"),     alternative<vector_record>("Vector"),
    alternative<web_record>("Web"),
};
// An alternative added to Kind without a row above stops the build here.
static_assert(kinds.size() == std::variant_size_v<Kind>, "every kind has its entry");
// The order matters because write_kind picks an entry by kind.index() and read_kind_into by the
// position of the name. With the Text and Image rows swapped, entry 1 would carry index 2 and the
// build would stop.
static_assert(
    [] {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i].index != i) return false;
        }
        return true;
    }(),
    "entry i is that of Kind's alternative i");

// Built from `kinds`, so a position found in this list is also the right index into that table.
constexpr auto kind_names = [] {
    std::array<std::string_view, kinds.size()> names;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        names[i] = kinds[i].name;
    return names;
}();

Parsed<void> read_kind_into(JsonReader& in, Kind& kind) {
    const char start = TAV_TRY(in.value_start());
    // A bare string fails either way, and the branch only chooses the message: a known name such
    // as "Text" is told that a record is expected, an unknown one gets the list of names.
    if (start == '"') {
        const std::string_view name = TAV_TRY(in.string_here());
        // Every variant carries a record, so a bare name is never enough.
        if (std::ranges::find(kind_names, name) != kind_names.end()) {
            return in.fail("invalid type: unit variant, expected struct variant");
        }
        return in.fail(unknown_variant(name, kind_names));
    }
    if (start != '{') return in.fail_at_next("expected value");
    TAV_TRY(in.open());
    const std::string_view name = TAV_TRY(read_tag(in));
    // The name is settled before the kind is touched, so an unknown one leaves `kind` as it was.
    // From here on the index stands for the name.
    const std::size_t index = TAV_TRY(match_name(in, name, kind_names));
    TAV_TRY(in.colon());
    TAV_TRY(kinds[index].read(in, kind));
    return close_tag(in);
}

void write_kind(RecordWriter& w, const Kind& kind) {
    // The asserts on `kinds` make the variant's index a valid position in the table. The result is
    // one object such as {"Text": {...}}, the form read_kind_into takes.
    const KindEntry& entry = kinds[kind.index()];
    w.json.begin_object();
    w.json.key(entry.name);
    entry.write(w, kind);
    w.json.end_object();
}

constexpr Record<Camera, 2> camera_record{
    "struct Camera",
    {{
        {"center", required, member<&Camera::center, form::Point>},
        {"zoom", required, member<&Camera::zoom, form::F32>},
    }}};

using CameraForm = form::Optional<form::Nested<camera_record>>;

// `offset` is the one row with a default: a narration that lacks it gets 0, while `secs` has to be
// given.
constexpr Record<Narration, 6> narration_record{
    "struct Narration",
    {{
        {"text", required, member<&Narration::text, form::String>},
        {"model", required, member<&Narration::model, form::String>},
        {"voice", required, member<&Narration::voice, form::String>},
        {"audio", nullable, member<&Narration::audio, form::Optional<form::String>>},
        {"secs", required, member<&Narration::secs, form::F32>},
        {"offset", defaulted, member<&Narration::offset, form::F32, 0.0f>},
    }}};

using NarrationForm = form::Optional<form::Nested<narration_record>>;

// Not part of an item: this record is reached only through read_hand_photo and write_hand_photo
// below.
constexpr Record<HandPhoto, 3> hand_photo_record{
    "struct HandPhoto",
    {{
        {"path", required, member<&HandPhoto::path, form::String>},
        {"tip", required, member<&HandPhoto::tip, form::Point>},
        {"scale", required, member<&HandPhoto::scale, form::F32>},
    }},
    "the hand photo"};

using HandPhotoForm = form::Optional<form::Nested<hand_photo_record>>;
using KindForm = Form<read_kind_into, write_kind>;

// An item without `exit` gets Stay, and that is what glide_sources asks of a source, so changing
// this default would change which items a Glide can grow out of. Without `anchor` it gets {0.5,
// 0.5}, the middle of its box, as 0 is the left or top edge and 1 the right or bottom one.
constexpr Record<Element, 18> element_record{
    "struct Element",
    {{
        {"id", required, member<&Element::id, form::U64>},
        {"kind", required, member<&Element::kind, KindForm>},
        {"pos", required, member<&Element::pos, form::Point>},
        {"scale", required, member<&Element::scale, form::F32>},
        {"color", required, member<&Element::color, form::Rgb>},
        {"fill", nullable, member<&Element::fill, form::Optional<form::Rgb>>},
        {"reveal", required, member<&Element::reveal, form::Enum<Reveal>>},
        {"draw_secs", required, member<&Element::draw_secs, form::F32>},
        {"pause_secs", required, member<&Element::pause_secs, form::F32>},
        {"move_secs", required, member<&Element::move_secs, form::F32>},
        {"camera", nullable, member<&Element::camera, CameraForm>},
        {"emphasis", defaulted, member<&Element::emphasis, form::Enum<Emphasis>, Emphasis::None>},
        {"exit", defaulted, member<&Element::exit, form::Enum<Exit>, Exit::Stay>},
        {"narration", defaulted, member<&Element::narration, NarrationForm, std::nullopt>},
        {"rotation", defaulted, member<&Element::rotation, form::F32, 0.0f>},
        {"exit_angle", defaulted, member<&Element::exit_angle, form::F32, 0.0f>},
        {"anchor", defaulted, member<&Element::anchor, form::Point, Vec2{0.5f, 0.5f}>},
        {"pause_held", Presence::sparse, sparse_member<&Element::pause_held, form::Bool, false>},
    }}};

}  // namespace

Parsed<std::vector<Element>> read_element_fields(JsonReader& in) {
    if (TAV_TRY(in.value_start()) != '[') return in.invalid_type("a sequence");
    TAV_TRY(in.open());
    std::vector<Element> elements;
    bool first = true;
    while (TAV_TRY(in.next_element(first))) {
        Element& element = elements.emplace_back();  // read in place
        // Each new item needs this before its fields are read. The reference holds through the
        // read, as the vector grows only on the next turn; if a read fails, the items gathered so
        // far are dropped with the vector.
        set_missing_values(element_record, element);
        TAV_TRY(read_record(in, element_record, element));
    }
    in.close();
    return elements;
}

void write_elements(RecordWriter& w, const std::vector<Element>& elements) {
    w.json.begin_array();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Counts from 1, which leaves 0 to mean outside the items, as set again after the loop.
        // The writer goes along into the forms, so the number is at hand where a value is refused.
        w.item = i + 1;
        w.json.item();
        write_record<element_record>(w, elements[i]);
    }
    w.item = 0;
    w.json.end_array();
}

// Uses the same form as an item's `kind` field, so a kind read on its own takes exactly the same
// text.
Parsed<Kind> read_kind(JsonReader& in) {
    return read_as<KindForm>(in);
}

Parsed<Card> read_card(JsonReader& in) {
    return read_as<form::Nested<card_record>>(in);
}

Parsed<std::optional<Camera>> read_camera(JsonReader& in) {
    return read_as<CameraForm>(in);
}

Parsed<std::optional<Narration>> read_narration(JsonReader& in) {
    return read_as<NarrationForm>(in);
}

Parsed<std::optional<HandPhoto>> read_hand_photo(JsonReader& in) {
    return read_as<HandPhotoForm>(in);
}

void write_hand_photo(RecordWriter& w, const std::optional<HandPhoto>& photo) {
    HandPhotoForm::write(w, photo);
}

Parsed<Rgb> read_rgb(JsonReader& in) {
    // The order is red, green, blue: [255, 128, 0] gives r 255, g 128 and b 0. The form reads into
    // 8-bit channels, so the values run from 0 to 255.
    const auto channels = TAV_TRY(read_array<3>(in, read_u8, "an array of length 3"));
    return Rgb{channels[0], channels[1], channels[2]};
}

Parsed<Vec2> read_point(JsonReader& in) {
    const auto xy = TAV_TRY(read_array<2>(in, read_f32, "an array of length 2"));
    return Vec2{xy[0], xy[1]};
}

void write_rgb(RecordWriter& w, const Rgb& value) {
    w.json.begin_array();
    for (const uint8_t channel : {value.r, value.g, value.b}) {
        w.json.item();
        w.json.unsigned_integer(channel);
    }
    w.json.end_array();
}

void write_point(RecordWriter& w, const Vec2& value) {
    w.json.begin_array();
    w.json.item();
    w.json.number(value.x);
    w.json.item();
    w.json.number(value.y);
    w.json.end_array();
    // Checked once, after the array is closed: the brackets stay balanced, and a point with both
    // coordinates infinite is refused once, not twice.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) refuse_non_finite(w);
}

// Takes two spellings, "Lively" and {"Lively": null}, and for Motion both give 1. The names in
// EnumNames stand in declaration order, so the position found is the enum's value in memory.
Parsed<std::size_t> read_enum_index(JsonReader& in, std::span<const std::string_view> names) {
    const char start = TAV_TRY(in.value_start());
    if (start == '"') return match_name(in, TAV_TRY(in.string_here()), names);
    if (start != '{') return in.fail_at_next("expected value");
    TAV_TRY(in.open());
    const std::string_view name = TAV_TRY(read_tag(in));
    const std::size_t index = TAV_TRY(match_name(in, name, names));
    TAV_TRY(in.colon());
    // A value of an enum carries no data, so only null may follow its name: {"Lively": 0} fails
    // here.
    if (TAV_TRY(in.value_start()) != 'n') return in.invalid_type("unit");
    TAV_TRY(in.ident("null"));
    TAV_TRY(close_tag(in));
    return index;
}

std::string write_card_json(const Card& card) {
    // The writer fills this string, so it is declared first and outlives the writer.
    std::string text;
    RecordWriter w(text, Layout::compact);
    write_record<card_record>(w, card);
    return text;
}

}  // namespace tav
