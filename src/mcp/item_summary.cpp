/*
 * Builds the JSON summary of one item on the board. item_summary gathers the placement, timing and
 * effects itself and calls helpers for the parts that vary: the content by kind, the narration and
 * the camera. All of them fill objects through ObjectBuilder, which avoids the copies that brace
 * lists make. nlohmann's default object sorts its keys, so the order of the add calls does not
 * affect the output.
 */
#include "mcp/item_summary.h"

#include <string>
#include <string_view>
#include <variant>

#include "base/geometry.h"
#include "mcp/catalogue/item_sizes.h"
#include "mcp/catalogue/json_values.h"
#include "model/enum_words.h"
#include "model/timing.h"

namespace tav {
namespace {

using nlohmann::json;

// An object filled member by member. nlohmann's brace lists first build a two-element array for
// every member and then copy it; a project summary makes thousands of members per call.
class ObjectBuilder {
  public:
    // members_ refers to the map inside object_, so a copied builder would still write into the
    // original's map.
    ObjectBuilder()
        : object_(json::value_t::object), members_(object_.get_ref<json::object_t&>()) {}

    // emplace keeps the first value when a key is repeated; a later add with the same key has no
    // effect. The returned reference allows chaining on a temporary, which lives until the end of
    // the full expression.
    ObjectBuilder& add(std::string_view key, json value) {
        members_.emplace(std::string(key), std::move(value));
        return *this;
    }

    // Call it once, as the last step: the map that members_ refers to now belongs to the result.
    json done() { return std::move(object_); }

  private:
    // Must stay declared before members_, because members are initialised in declaration order and
    // the reference needs a finished object.
    json object_;
    json::object_t& members_;
};

// What the item shows, by its kind.
json shown_object(const Kind& kind) {
    // std::visit needs an overload for every alternative of Kind, so a new kind does not compile
    // until it is described here.
    struct Shown {
        json operator()(const Drawing& drawing) const {
            return ObjectBuilder().add("type", "drawing").add("name", drawing.name).done();
        }
        json operator()(const Text& text) const {
            return ObjectBuilder()
                .add("type", "text")
                .add("text", text.text)
                .add("size", json_number(text.size))
                .add("font", text.font)
                .done();
        }
        json operator()(const Image& image) const {
            return ObjectBuilder().add("type", "image").add("path", image.path).done();
        }
        json operator()(const Vector& vector) const {
            // A frame count tells a Lottie animation from a still SVG picture.
            return ObjectBuilder()
                .add("type", vector.frames > 0.0f ? "lottie" : "svg")
                .add("path", vector.path)
                .add("frames", json_number(vector.frames))
                .done();
        }
        json operator()(const Web& web) const {
            // The card's own fields go into a nested object, so their keys cannot clash with names
            // such as "type" or "width".
            ObjectBuilder fields;
            for (const auto& [key, value] : web.card.fields)
                fields.add(key, value);
            // Both values must be above zero, which also avoids dividing by zero: 90 frames at 30
            // fps give 3 seconds, and a still card gives 0.
            const float animation_secs =
                web.frames > 0.0f && web.fps > 0.0f ? web.frames / web.fps : 0.0f;
            return ObjectBuilder()
                .add("type", "card")
                .add("template", web.card.template_key)
                .add("fields", fields.done())
                .add("animate", web.card.animate)
                .add("font", web.card.font)
                .add("width", json_number(web.w))
                .add("animation_secs", json_number(animation_secs))
                .done();
        }
    };
    return std::visit(Shown{}, kind);
}

// An item without narration gives JSON null, so the key is still there for the reader. "has_audio"
// tells whether an audio path is set, not whether that file exists.
json narration_object(const std::optional<Narration>& narration) {
    if (!narration) return nullptr;
    return ObjectBuilder()
        .add("text", narration->text)
        .add("model", narration->model)
        .add("secs", json_number(narration->secs))
        .add("has_audio", narration->audio.has_value())
        .done();
}

json camera_object(const std::optional<Camera>& camera) {
    if (!camera) return nullptr;
    return ObjectBuilder()
        .add("x", json_number(camera->center.x))
        .add("y", json_number(camera->center.y))
        .add("zoom", json_number(camera->zoom))
        .done();
}

}  // namespace

// Works out the step's start itself. A caller that already has the start time can pass it to the
// overload below and skip step_times.
json item_summary(const std::vector<Element>& items, std::size_t index) {
    return item_summary(items, index, step_times(items, index).step_start);
}

// `index` is not checked here and must be less than items.size().
json item_summary(const std::vector<Element>& items, std::size_t index, float step_start) {
    const Element& item = items[index];
    const Size size = element_board_size(item);
    return ObjectBuilder()
        .add("index", static_cast<std::uint64_t>(index))
        .add("item", shown_object(item.kind))
        .add("x", json_number(item.pos.x))
        .add("y", json_number(item.pos.y))
        .add("scale", json_number(item.scale))
        .add("rotation", json_number(item.rotation))
        .add("exit_angle", json_number(item.exit_angle))
        .add("anchor", json_point(item.anchor.x, item.anchor.y))
        .add("approx_size", json_point(size.w, size.h))
        .add("reveal", json_text(agent_word(item.reveal)))
        .add("emphasis", json_text(agent_word(item.emphasis)))
        .add("exit", json_text(agent_word(item.exit)))
        .add("starts_at", json_number(step_start))
        .add("move_secs", json_number(item.move_secs))
        .add("draw_secs", json_number(item.draw_secs))
        .add("pause_secs", json_number(item.pause_secs))
        .add("narration", narration_object(item.narration))
        .add("camera", camera_object(item.camera))
        .done();
}

}  // namespace tav
