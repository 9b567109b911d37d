/*
 * Applies the keys of a tool call to one item in place. apply_item_args checks the index and hands
 * the item to apply_all, which works through the common keys and ends in apply_kind_args for those
 * that depend on the item's variant. A step that can fail returns an Applied, and the first
 * failure ends the run without undoing earlier steps. Font notes gather in a vector passed along
 * and do not count as failures. reframe_with_fonts stands apart and builds a refitted copy of a
 * whole project.
 */
#include "mcp/tools/item_args.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include <fmt/core.h>

#include "library/drawing_library.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/font_choice.h"
#include "mcp/tools/item_sizes.h"
#include "model/enum_words.h"
#include "model/measure.h"
#include "model/reframe.h"
#include "render/element_size.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr float full_turn = 360.0f;
constexpr float half_turn = 180.0f;
constexpr float unset_anchor_fraction = 0.5f;

using Notes = std::vector<std::string>;
using Applied = std::expected<void, std::string>;

// The string under `key`; other values are passed over.
const std::string* text_member(const json& args, std::string_view key) {
    // The returned pointer leads into args, so it must not outlive them.
    const json* value = arg_value(args, key);
    if (value == nullptr || !value->is_string()) return nullptr;
    return &value->get_ref<const std::string&>();
}

// Shifting by half a turn before the remainder and back after it puts the result in [-180, 180):
// 270 becomes 450, then 90, then -90, and 180 itself becomes -180.
float wrapped_rotation(float degrees) {
    float t = std::fmod(degrees + half_turn, full_turn);
    // fmod keeps the sign of its first operand, so a negative remainder needs one more turn: -200
    // gives -20, then 340, and ends as 160.
    if (t < 0.0f) t += full_turn;
    return t - half_turn;
}

// The same wrap without the shift, giving [0, 360): -90 becomes 270 and 360 becomes 0.
float wrapped_exit_angle(float degrees) {
    float t = std::fmod(degrees, full_turn);
    if (t < 0.0f) t += full_turn;
    return t;
}

// Shared by the enum keys, with `what` naming the key in the error text. A missing or non-string
// word succeeds and leaves the field alone; an unknown word fails before the field is written.
template <class E>
Applied apply_word(const json& args, std::string_view key, std::string_view what, E& field,
                   std::optional<E> (*parse)(std::string_view)) {
    const std::string* word = text_member(args, key);
    if (word == nullptr) return {};
    const std::optional<E> value = parse(*word);
    if (!value) return std::unexpected(fmt::format("Unknown {} '{}'.", what, *word));
    field = *value;
    return {};
}

Applied apply_anchor(const json& value, Element& item) {
    if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        const std::optional<Vec2> point = anchor_point(name);
        if (!point) return std::unexpected(fmt::format("Unknown anchor '{}'.", name));
        item.anchor = *point;
        return {};
    }
    // Only an array of exactly two entries is taken; ["left", 1] gives {0.5, 1}, while a longer or
    // shorter array fails below.
    if (value.is_array() && value.size() == 2) {
        item.anchor = {json_float(value[0]).value_or(unset_anchor_fraction),
                       json_float(value[1]).value_or(unset_anchor_fraction)};
        return {};
    }
    return std::unexpected(std::string("anchor must be a name or [x, y]"));
}

// An explicit null clears the camera. A missing key never gets here, as the caller looks for it
// first, so leaving the key out keeps the camera the item has.
void apply_camera(const json& value, Element& item) {
    if (value.is_null()) {
        item.camera.reset();
        return;
    }
    // item.pos must already hold this call's x and y: with x 300 and a camera of {"zoom": 2}, the
    // centre lands at x 300.
    Camera camera{item.pos, 1.0f};
    if (value.is_object()) {
        camera.center.x = arg_number(value, "x").value_or(item.pos.x);
        camera.center.y = arg_number(value, "y").value_or(item.pos.y);
        camera.zoom = arg_number(value, "zoom").value_or(1.0f);
    }
    item.camera = camera;
}

// Keys that do not belong to the item's kind are passed over, so "size" on a drawing changes
// nothing.
Applied apply_kind_args(const json& args, Kind& kind, Notes& notes) {
    auto choose = [&notes](const std::string& family) {
        if (std::optional<std::string> note = choose_font(family)) notes.push_back(*note);
    };
    if (Drawing* drawing = std::get_if<Drawing>(&kind)) {
        if (const std::string* name = text_member(args, "name")) {
            const std::expected<const LibraryItem*, std::string> found = drawing_named(*name);
            if (!found) return std::unexpected(found.error());
            // Stores the library entry's own name rather than the text that was sent.
            drawing->name = std::string((*found)->name);
        }
    } else if (Text* text = std::get_if<Text>(&kind)) {
        if (const std::string* words = text_member(args, "text")) text->text = *words;
        if (const std::optional<float> size = arg_number(args, "size")) text->size = *size;
        if (const std::string* font = text_member(args, "font")) {
            // A family that cannot be had only adds a note; the font is stored all the same.
            choose(*font);
            text->font = *font;
        }
    } else if (Web* web = std::get_if<Web>(&kind)) {
        if (const std::string* font = text_member(args, "font")) {
            choose(*font);
            web->card.font = *font;
        }
    }
    return {};
}

Applied apply_all(const json& args, Element& item, Notes& notes) {
    if (const auto x = arg_number(args, "x")) item.pos.x = *x;
    if (const auto y = arg_number(args, "y")) item.pos.y = *y;
    if (const auto scale = arg_number(args, "scale")) item.scale = *scale;
    // Two layers are checked: the outer one fails on a bad colour, the inner one is empty when
    // there is no colour to set, which leaves the item's colour as it was.
    const std::expected<std::optional<Rgb>, std::string> color = arg_color(args, "color");
    if (!color) return std::unexpected(color.error());
    if (*color) item.color = **color;
    // "none" is caught before the colour parser sees it and clears the fill. A missing fill goes
    // to the else branch, where the empty result leaves the fill unchanged.
    if (arg_string(args, "fill") == "none") {
        item.fill.reset();
    } else {
        const std::expected<std::optional<Rgb>, std::string> fill = arg_color(args, "fill");
        if (!fill) return std::unexpected(fill.error() + " Or 'none' for no fill.");
        if (*fill) item.fill = **fill;
    }
    if (Applied done = apply_word(args, "reveal", "reveal", item.reveal, parse_reveal_word);
        !done) {
        return done;
    }
    if (Applied done = apply_word(args, "emphasis", "emphasis", item.emphasis, parse_emphasis_word);
        !done) {
        return done;
    }
    if (Applied done = apply_word(args, "exit", "exit", item.exit, parse_exit_word); !done) {
        return done;
    }
    if (const auto rotation = arg_number(args, "rotation")) {
        item.rotation = wrapped_rotation(*rotation);
    }
    if (const auto angle = arg_number(args, "exit_angle")) {
        item.exit_angle = wrapped_exit_angle(*angle);
    }
    if (const json* anchor = arg_value(args, "anchor")) {
        if (Applied done = apply_anchor(*anchor, item); !done) return done;
    }
    if (const auto secs = arg_number(args, "draw_secs")) item.draw_secs = *secs;
    if (const auto secs = arg_number(args, "pause_secs")) {
        item.pause_secs = *secs;
        item.pause_held = true;  // chosen on purpose: tightening voice pauses keeps it
    }
    if (const auto secs = arg_number(args, "move_secs")) item.move_secs = *secs;
    if (const json* camera = arg_value(args, "camera")) apply_camera(*camera, item);
    // Runs last, so a bad common key ends the call before any font is looked up or downloaded.
    return apply_kind_args(args, item.kind, notes);
}

}  // namespace

std::expected<Notes, std::string> apply_item_args(std::vector<Element>& items, std::size_t index,
                                                  const json& args) {
    // Checked before items[index] is touched, and before the arguments, so a bad index fails even
    // when args is not an object.
    if (index >= items.size()) return std::unexpected(fmt::format("No item at index {}.", index));
    Notes notes;
    if (!args.is_object()) return notes;
    if (Applied done = apply_all(args, items[index], notes); !done) {
        return std::unexpected(std::move(done.error()));
    }
    return notes;
}

Project reframe_with_fonts(const Project& project, Shape shape) {
    if (shape == project.shape) return project;
    // The context belongs to the calling thread, so the measure built on it is used within this
    // call and not handed on.
    FontContext& context = thread_measuring_context(text_font_families(project.elements));
    return reframe_project(project, shape, item_measure(context));
}

}  // namespace tav
