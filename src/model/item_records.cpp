#include "model/item_records_p.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "model/json_record_p.h"

namespace tav {
namespace {

constexpr auto required = Presence::required;
constexpr auto nullable = Presence::nullable;
constexpr auto defaulted = Presence::defaulted;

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

Parsed<std::size_t> match_name(JsonReader& in, std::string_view name,
                               std::span<const std::string_view> names) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return in.fail(unknown_variant(name, names));
    return static_cast<std::size_t>(found - names.begin());
}

// The tagged form {"Name": value}: the key after the opening brace, then the closing brace.
Parsed<std::string_view> read_tag(JsonReader& in) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start == '"') return in.string_here();
    return in.fail_at_next(*start == '}' ? "expected value" : "key must be a string");
}

Parsed<void> close_tag(JsonReader& in) {
    if (!in.skip_space()) return in.fail("EOF while parsing an object");
    if (in.peek() != '}') return in.fail_at_next("expected value");
    in.close();
    return {};
}

Parsed<void> read_card_fields(JsonReader& in, Card& card) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start != '{') return in.invalid_type("a map");
    if (auto opened = in.open(); !opened) return opened;
    bool first = true;
    for (;;) {
        auto more = in.next_entry(first);
        if (!more) return Failure(std::move(more.error()));
        if (!*more) break;
        auto key = in.string_here();
        if (!key) return Failure(std::move(key.error()));
        std::string name(*key);
        if (auto sep = in.colon(); !sep) return sep;
        auto value = read_string(in);
        if (!value) return Failure(std::move(value.error()));
        card.fields.insert_or_assign(std::move(name), std::move(*value));  // the later one holds
    }
    in.close();
    return {};
}

constexpr Record<Card, 4> card_record{
    "struct Card",
    {{
        {"template", required, into<&Card::template_key, read_string>},
        {"fields", defaulted, read_card_fields},
        {"animate", defaulted, into<&Card::animate, read_bool>},
        {"font", defaulted, into<&Card::font, read_string>},
    }}};

constexpr Record<Drawing, 1> drawing_record{
    "struct variant Kind::Drawing", {{{"name", required, into<&Drawing::name, read_string>}}}};

constexpr Record<Text, 3> text_record{"struct variant Kind::Text",
                                      {{
                                          {"text", required, into<&Text::text, read_string>},
                                          {"size", required, into<&Text::size, read_f32>},
                                          {"font", required, into<&Text::font, read_string>},
                                      }}};

constexpr Record<Image, 3> image_record{"struct variant Kind::Image",
                                        {{
                                            {"path", required, into<&Image::path, read_string>},
                                            {"w", required, into<&Image::w, read_f32>},
                                            {"h", required, into<&Image::h, read_f32>},
                                        }}};

constexpr Record<Vector, 5> vector_record{"struct variant Kind::Vector",
                                          {{
                                              {"path", required, into<&Vector::path, read_string>},
                                              {"w", required, into<&Vector::w, read_f32>},
                                              {"h", required, into<&Vector::h, read_f32>},
                                              {"frames", required, into<&Vector::frames, read_f32>},
                                              {"fps", required, into<&Vector::fps, read_f32>},
                                          }}};

constexpr Record<Web, 5> web_record{"struct variant Kind::Web",
                                    {{
                                        {"card", required, into<&Web::card, read_card>},
                                        {"w", required, into<&Web::w, read_f32>},
                                        {"h", required, into<&Web::h, read_f32>},
                                        {"frames", required, into<&Web::frames, read_f32>},
                                        {"fps", required, into<&Web::fps, read_f32>},
                                    }}};

constexpr std::array<std::string_view, 5> kind_names{"Drawing", "Text", "Image", "Vector", "Web"};

template <class V, std::size_t N>
Parsed<Kind> read_variant(JsonReader& in, const Record<V, N>& record) {
    V variant;
    if (auto read = read_record(in, record, variant); !read)
        return Failure(std::move(read.error()));
    return Kind(std::move(variant));
}

constexpr Record<Camera, 2> camera_record{
    "struct Camera",
    {{
        {"center", required, into<&Camera::center, read_point>},
        {"zoom", required, into<&Camera::zoom, read_f32>},
    }}};

constexpr Record<Narration, 6> narration_record{
    "struct Narration",
    {{
        {"text", required, into<&Narration::text, read_string>},
        {"model", required, into<&Narration::model, read_string>},
        {"voice", required, into<&Narration::voice, read_string>},
        {"audio", nullable, into<&Narration::audio, read_optional<read_string>>},
        {"secs", required, into<&Narration::secs, read_f32>},
        {"offset", defaulted, into<&Narration::offset, read_f32>},
    }}};

constexpr Record<HandPhoto, 3> hand_photo_record{
    "struct HandPhoto",
    {{
        {"path", required, into<&HandPhoto::path, read_string>},
        {"tip", required, into<&HandPhoto::tip, read_point>},
        {"scale", required, into<&HandPhoto::scale, read_f32>},
    }}};

constexpr Record<Element, 17> element_record{
    "struct Element",
    {{
        {"id", required, into<&Element::id, read_u64>},
        {"kind", required, into<&Element::kind, read_kind>},
        {"pos", required, into<&Element::pos, read_point>},
        {"scale", required, into<&Element::scale, read_f32>},
        {"color", required, into<&Element::color, read_rgb>},
        {"fill", nullable, into<&Element::fill, read_optional<read_rgb>>},
        {"reveal", required, into<&Element::reveal, read_enum_name<Reveal>>},
        {"draw_secs", required, into<&Element::draw_secs, read_f32>},
        {"pause_secs", required, into<&Element::pause_secs, read_f32>},
        {"move_secs", required, into<&Element::move_secs, read_f32>},
        {"camera", nullable, into<&Element::camera, read_camera>},
        {"emphasis", defaulted, into<&Element::emphasis, read_enum_name<Emphasis>>},
        {"exit", defaulted, into<&Element::exit, read_enum_name<Exit>>},
        {"narration", defaulted, into<&Element::narration, read_narration>},
        {"rotation", defaulted, into<&Element::rotation, read_f32>},
        {"exit_angle", defaulted, into<&Element::exit_angle, read_f32>},
        {"anchor", defaulted, into<&Element::anchor, read_point>},
    }}};

// A record that may be null, read into `value` holding the values of keys that may be left out.
template <class T, std::size_t N>
Parsed<std::optional<T>> read_nullable_record(JsonReader& in, const Record<T, N>& record, T value) {
    auto null = in.take_null();
    if (!null) return Failure(std::move(null.error()));
    if (*null) return std::nullopt;
    if (auto read = read_record(in, record, value); !read) return Failure(std::move(read.error()));
    return value;
}

}  // namespace

Parsed<std::vector<Element>> read_element_fields(JsonReader& in) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start != '[') return in.invalid_type("a sequence");
    if (auto opened = in.open(); !opened) return Failure(std::move(opened.error()));
    std::vector<Element> elements;
    bool first = true;
    for (;;) {
        auto more = in.next_element(first);
        if (!more) return Failure(std::move(more.error()));
        if (!*more) break;
        // What a file's item holds for keys it leaves out; the other member defaults agree.
        Element& element = elements.emplace_back();
        element.exit_angle = 0.0f;
        if (auto read = read_record(in, element_record, element); !read) {
            return Failure(std::move(read.error()));
        }
    }
    in.close();
    return elements;
}

Parsed<Kind> read_kind(JsonReader& in) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start == '"') {
        auto name = in.string_here();
        if (!name) return Failure(std::move(name.error()));
        // Every variant carries a record, so a bare name is never enough.
        if (std::ranges::find(kind_names, *name) != kind_names.end()) {
            return in.fail("invalid type: unit variant, expected struct variant");
        }
        return in.fail(unknown_variant(*name, kind_names));
    }
    if (*start != '{') return in.fail_at_next("expected value");
    if (auto opened = in.open(); !opened) return Failure(std::move(opened.error()));
    auto name = read_tag(in);
    if (!name) return Failure(std::move(name.error()));
    auto index = match_name(in, *name, kind_names);
    if (!index) return Failure(std::move(index.error()));
    if (auto sep = in.colon(); !sep) return Failure(std::move(sep.error()));
    Parsed<Kind> kind;
    switch (*index) {
        case 0:
            kind = read_variant(in, drawing_record);
            break;
        case 1:
            kind = read_variant(in, text_record);
            break;
        case 2:
            kind = read_variant(in, image_record);
            break;
        case 3:
            kind = read_variant(in, vector_record);
            break;
        default:
            kind = read_variant(in, web_record);
            break;
    }
    if (!kind) return kind;
    if (auto closed = close_tag(in); !closed) return Failure(std::move(closed.error()));
    return kind;
}

Parsed<Card> read_card(JsonReader& in) {
    Card card;
    card.animate = true;  // a file's card without `animate` animates
    if (auto read = read_record(in, card_record, card); !read) {
        return Failure(std::move(read.error()));
    }
    return card;
}

Parsed<std::optional<Camera>> read_camera(JsonReader& in) {
    return read_nullable_record(in, camera_record, Camera{});
}

Parsed<std::optional<Narration>> read_narration(JsonReader& in) {
    return read_nullable_record(in, narration_record, Narration{});
}

Parsed<std::optional<HandPhoto>> read_hand_photo(JsonReader& in) {
    return read_nullable_record(in, hand_photo_record, HandPhoto{});
}

Parsed<Rgb> read_rgb(JsonReader& in) {
    auto channels = read_array<3>(in, read_u8, "an array of length 3");
    if (!channels) return Failure(std::move(channels.error()));
    return Rgb{(*channels)[0], (*channels)[1], (*channels)[2]};
}

Parsed<Vec2> read_point(JsonReader& in) {
    auto xy = read_array<2>(in, read_f32, "an array of length 2");
    if (!xy) return Failure(std::move(xy.error()));
    return Vec2{(*xy)[0], (*xy)[1]};
}

Parsed<std::size_t> read_enum_index(JsonReader& in, std::span<const std::string_view> names) {
    auto start = in.value_start();
    if (!start) return Failure(std::move(start.error()));
    if (*start == '"') {
        auto name = in.string_here();
        if (!name) return Failure(std::move(name.error()));
        return match_name(in, *name, names);
    }
    if (*start != '{') return in.fail_at_next("expected value");
    if (auto opened = in.open(); !opened) return Failure(std::move(opened.error()));
    auto name = read_tag(in);
    if (!name) return Failure(std::move(name.error()));
    auto index = match_name(in, *name, names);
    if (!index) return index;
    if (auto sep = in.colon(); !sep) return Failure(std::move(sep.error()));
    auto value = in.value_start();
    if (!value) return Failure(std::move(value.error()));
    if (*value != 'n') return in.invalid_type("unit");
    if (auto null = in.ident("null"); !null) return Failure(std::move(null.error()));
    if (auto closed = close_tag(in); !closed) return Failure(std::move(closed.error()));
    return index;
}

namespace {

void refuse_non_finite(RecordWriter& w, std::string_view key) {
    if (!w.fault.empty()) return;
    std::string where = fmt::format("`{}`", key);
    if (w.item > 0) {
        where += fmt::format(" of item {}", w.item);
    } else if (!w.owner.empty()) {
        where += fmt::format(" of {}", w.owner);
    }
    w.fault = fmt::format("The project can't be saved: {} is not a finite number.", where);
}

void write_rgb(JsonWriter& json, Rgb value) {
    json.begin_array();
    for (const uint8_t channel : {value.r, value.g, value.b}) {
        json.item();
        json.unsigned_integer(channel);
    }
    json.end_array();
}

void put_point(RecordWriter& w, std::string_view key, Vec2 value) {
    w.json.key(key);
    w.json.begin_array();
    w.json.item();
    w.json.number(value.x);
    w.json.item();
    w.json.number(value.y);
    w.json.end_array();
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) refuse_non_finite(w, key);
}

void write_card(JsonWriter& json, const Card& card) {
    json.begin_object();
    json.key("template");
    json.string(card.template_key);
    json.key("fields");
    json.begin_object();
    for (const auto& [name, text] : card.fields) {  // std::map keeps byte order
        json.text_key(name);
        json.string(text);
    }
    json.end_object();
    json.key("animate");
    json.boolean(card.animate);
    json.key("font");
    json.string(card.font);
    json.end_object();
}

void write_kind(RecordWriter& w, const Kind& kind) {
    JsonWriter& json = w.json;
    json.begin_object();
    json.key(kind_names[kind.index()]);
    json.begin_object();
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Drawing>) {
                put_string(w, "name", k.name);
            } else if constexpr (std::is_same_v<K, Text>) {
                put_string(w, "text", k.text);
                put_float(w, "size", k.size);
                put_string(w, "font", k.font);
            } else {
                if constexpr (std::is_same_v<K, Web>) {
                    json.key("card");
                    write_card(json, k.card);
                } else {
                    put_string(w, "path", k.path);
                }
                put_float(w, "w", k.w);
                put_float(w, "h", k.h);
                if constexpr (!std::is_same_v<K, Image>) {
                    put_float(w, "frames", k.frames);
                    put_float(w, "fps", k.fps);
                }
            }
        },
        kind);
    json.end_object();
    json.end_object();
}

void write_element(RecordWriter& w, const Element& e) {
    JsonWriter& json = w.json;
    json.begin_object();
    put_u64(w, "id", e.id);
    json.key("kind");
    write_kind(w, e.kind);
    put_point(w, "pos", e.pos);
    put_float(w, "scale", e.scale);
    put_rgb(w, "color", e.color);
    json.key("fill");
    if (e.fill) {
        write_rgb(json, *e.fill);
    } else {
        json.null();
    }
    put_enum(w, "reveal", e.reveal);
    put_float(w, "draw_secs", e.draw_secs);
    put_float(w, "pause_secs", e.pause_secs);
    put_float(w, "move_secs", e.move_secs);
    json.key("camera");
    if (e.camera) {
        json.begin_object();
        put_point(w, "center", e.camera->center);
        put_float(w, "zoom", e.camera->zoom);
        json.end_object();
    } else {
        json.null();
    }
    put_enum(w, "emphasis", e.emphasis);
    put_enum(w, "exit", e.exit);
    json.key("narration");
    if (e.narration) {
        const Narration& n = *e.narration;
        json.begin_object();
        put_string(w, "text", n.text);
        put_string(w, "model", n.model);
        put_string(w, "voice", n.voice);
        put_optional_string(w, "audio", n.audio);
        put_float(w, "secs", n.secs);
        put_float(w, "offset", n.offset);
        json.end_object();
    } else {
        json.null();
    }
    put_float(w, "rotation", e.rotation);
    put_float(w, "exit_angle", e.exit_angle);
    put_point(w, "anchor", e.anchor);
    json.end_object();
}

}  // namespace

void put_string(RecordWriter& w, std::string_view key, std::string_view value) {
    w.json.key(key);
    w.json.string(value);
}

void put_optional_string(RecordWriter& w, std::string_view key,
                         const std::optional<std::string>& value) {
    w.json.key(key);
    if (value) {
        w.json.string(*value);
    } else {
        w.json.null();
    }
}

void put_bool(RecordWriter& w, std::string_view key, bool value) {
    w.json.key(key);
    w.json.boolean(value);
}

void put_u64(RecordWriter& w, std::string_view key, uint64_t value) {
    w.json.key(key);
    w.json.unsigned_integer(value);
}

void put_float(RecordWriter& w, std::string_view key, float value) {
    w.json.key(key);
    w.json.number(value);
    if (!std::isfinite(value)) refuse_non_finite(w, key);
}

void put_optional_float(RecordWriter& w, std::string_view key, std::optional<float> value) {
    w.json.key(key);
    if (value) {
        w.json.number(*value);
    } else {
        w.json.null();
    }
}

void put_rgb(RecordWriter& w, std::string_view key, Rgb value) {
    w.json.key(key);
    write_rgb(w.json, value);
}

void write_elements(RecordWriter& w, const std::vector<Element>& elements) {
    w.json.key("elements");
    w.json.begin_array();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        w.item = i + 1;
        w.json.item();
        write_element(w, elements[i]);
    }
    w.item = 0;
    w.json.end_array();
}

void write_hand_photo(RecordWriter& w, const std::optional<HandPhoto>& photo) {
    w.json.key("hand_photo");
    if (!photo) {
        w.json.null();
        return;
    }
    w.owner = "the hand photo";
    w.json.begin_object();
    put_string(w, "path", photo->path);
    put_point(w, "tip", photo->tip);
    put_float(w, "scale", photo->scale);
    w.json.end_object();
    w.owner = {};
}

std::string write_card_json(const Card& card) {
    std::string text;
    JsonWriter json(text, Layout::compact);
    write_card(json, card);
    return text;
}

}  // namespace tav
