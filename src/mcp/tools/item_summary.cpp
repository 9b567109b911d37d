/*
 * Turns one board item into the JSON object that agents read. item_summary gathers the item's
 * settings, its measured size and its step start, and leaves the nested parts to shown_object,
 * narration_object and camera_object. All of them write through ObjectBuilder, which appends
 * straight into the JSON object's map. The items are only read, but measuring a text may rebuild
 * the calling thread's font context.
 */
#include "mcp/tools/item_summary.h"

#include <string>
#include <string_view>
#include <variant>

#include "base/geometry.h"
#include "mcp/tools/item_sizes.h"
#include "mcp/tools/json_values.h"
#include "model/enum_words.h"
#include "model/timing.h"

namespace tav {
namespace {

using nlohmann::json;

// An object filled member by member. nlohmann's brace lists first build a two-element array for
// every member and then copy it; a project summary makes thousands of members per call. The
// members are given in ascending key order, the order they are kept in, so each goes in at the
// end without a search.
class ObjectBuilder {
  public:
    // members_ refers into object_, so object_ must be declared first: members are initialised in
    // the order of their declaration.
    ObjectBuilder()
        : object_(json::value_t::object), members_(object_.get_ref<json::object_t&>()) {}

    // The end is only a hint. A key given out of order still lands in its sorted place, at the
    // cost of a search, and a key given twice keeps its first value.
    ObjectBuilder& add(std::string_view key, json value) {
        members_.emplace_hint(members_.end(), std::string(key), std::move(value));
        return *this;
    }

    // Moves the object out, so the builder is finished afterwards: object_ is left null and
    // members_ refers to a map that now belongs to the result.
    json done() { return std::move(object_); }

  private:
    json object_;
    json::object_t& members_;
};

// What the item shows, by its kind.
json shown_object(const Kind& kind) {
    struct Shown {
        json operator()(const Drawing& drawing) const {
            return ObjectBuilder().add("type", "drawing").add("name", drawing.name).done();
        }
        json operator()(const Text& text) const {
            return ObjectBuilder()
                .add("font", text.font)
                .add("size", json_number(text.size))
                .add("text", text.text)
                .add("type", "text")
                .done();
        }
        json operator()(const Image& image) const {
            return ObjectBuilder().add("type", "image").add("path", image.path).done();
        }
        json operator()(const Vector& vector) const {
            // A frame count tells a Lottie animation from a still SVG picture.
            return ObjectBuilder()
                .add("frames", json_number(vector.frames))
                .add("path", vector.path)
                .add("type", vector.frames > 0.0f ? "lottie" : "svg")
                .done();
        }
        json operator()(const Web& web) const {
            // The card's own fields get an object of their own, so their names cannot clash with
            // keys such as font or width.
            ObjectBuilder fields;
            for (const auto& [key, value] : web.card.fields)
                fields.add(key, value);
            // 90 frames at 30 a second give 3 seconds. Both values must be above zero, which
            // avoids a division by zero and reports a card without frames as 0.
            const float animation_secs =
                web.frames > 0.0f && web.fps > 0.0f ? web.frames / web.fps : 0.0f;
            return ObjectBuilder()
                .add("animate", web.card.animate)
                .add("animation_secs", json_number(animation_secs))
                .add("fields", fields.done())
                .add("font", web.card.font)
                .add("template", web.card.template_key)
                .add("type", "card")
                .add("width", json_number(web.w))
                .done();
        }
    };
    return std::visit(Shown{}, kind);
}

json narration_object(const std::optional<Narration>& narration) {
    // Null instead of a missing key, so the summary has the same keys for every item.
    if (!narration) return nullptr;
    // Tells whether a clip is stored, not where: the audio path stays out of the answer.
    return ObjectBuilder()
        .add("has_audio", narration->audio.has_value())
        .add("model", narration->model)
        .add("secs", json_number(narration->secs))
        .add("text", narration->text)
        .done();
}

json camera_object(const std::optional<Camera>& camera) {
    // Null means that the item has no camera of its own, the same null the camera property takes
    // to go back to automatic framing.
    if (!camera) return nullptr;
    return ObjectBuilder()
        .add("x", json_number(camera->center.x))
        .add("y", json_number(camera->center.y))
        .add("zoom", json_number(camera->zoom))
        .done();
}

}  // namespace

json item_summary(const std::vector<Element>& items, std::size_t index) {
    // Looks up the step times for this one item and hands the start to the other overload, so both
    // give the same object.
    return item_summary(items, index, step_times(items, index).step_start);
}

json item_summary(const std::vector<Element>& items, std::size_t index, float step_start) {
    // The index is not checked; the caller must pass one below items.size().
    const Element& item = items[index];
    // Measured at each call and not stored on the item, so it follows changes to the text, size or
    // font.
    const Size size = element_board_size(item);
    return ObjectBuilder()
        .add("anchor", json_point(item.anchor.x, item.anchor.y))
        .add("approx_size", json_point(size.w, size.h))
        .add("camera", camera_object(item.camera))
        .add("draw_secs", json_number(item.draw_secs))
        .add("emphasis", json_text(agent_word(item.emphasis)))
        .add("exit", json_text(agent_word(item.exit)))
        .add("exit_angle", json_number(item.exit_angle))
        .add("index", static_cast<std::uint64_t>(index))
        .add("item", shown_object(item.kind))
        .add("move_secs", json_number(item.move_secs))
        .add("narration", narration_object(item.narration))
        .add("pause_secs", json_number(item.pause_secs))
        .add("reveal", json_text(agent_word(item.reveal)))
        .add("rotation", json_number(item.rotation))
        .add("scale", json_number(item.scale))
        .add("starts_at", json_number(step_start))
        .add("x", json_number(item.pos.x))
        .add("y", json_number(item.pos.y))
        .done();
}

}  // namespace tav
