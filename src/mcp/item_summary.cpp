#include "mcp/item_summary.h"

#include <variant>

#include "base/geometry.h"
#include "mcp/catalogue/item_sizes.h"
#include "mcp/catalogue/json_values.h"
#include "model/enum_words.h"
#include "model/timing.h"

namespace tav {
namespace {

using nlohmann::json;

// What the item shows, by its kind.
json shown_object(const Kind& kind) {
    struct Shown {
        json operator()(const Drawing& drawing) const {
            return {{"type", "drawing"}, {"name", drawing.name}};
        }
        json operator()(const Text& text) const {
            return {{"type", "text"},
                    {"text", text.text},
                    {"size", json_number(text.size)},
                    {"font", text.font}};
        }
        json operator()(const Image& image) const {
            return {{"type", "image"}, {"path", image.path}};
        }
        json operator()(const Vector& vector) const {
            // A frame count tells a Lottie animation from a still SVG picture.
            return {{"type", vector.frames > 0.0f ? "lottie" : "svg"},
                    {"path", vector.path},
                    {"frames", json_number(vector.frames)}};
        }
        json operator()(const Web& web) const {
            json fields = json::object();
            for (const auto& [key, value] : web.card.fields)
                fields[key] = value;
            const float animation_secs =
                web.frames > 0.0f && web.fps > 0.0f ? web.frames / web.fps : 0.0f;
            return {{"type", "card"},
                    {"template", web.card.template_key},
                    {"fields", std::move(fields)},
                    {"animate", web.card.animate},
                    {"font", web.card.font},
                    {"width", json_number(web.w)},
                    {"animation_secs", json_number(animation_secs)}};
        }
    };
    return std::visit(Shown{}, kind);
}

json narration_object(const std::optional<Narration>& narration) {
    if (!narration) return nullptr;
    return {{"text", narration->text},
            {"model", narration->model},
            {"secs", json_number(narration->secs)},
            {"has_audio", narration->audio.has_value()}};
}

json camera_object(const std::optional<Camera>& camera) {
    if (!camera) return nullptr;
    return {{"x", json_number(camera->center.x)},
            {"y", json_number(camera->center.y)},
            {"zoom", json_number(camera->zoom)}};
}

}  // namespace

json item_summary(const std::vector<Element>& items, std::size_t index) {
    const Element& item = items[index];
    const Size size = element_board_size(item);
    return {
        {"index", static_cast<std::uint64_t>(index)},
        {"item", shown_object(item.kind)},
        {"x", json_number(item.pos.x)},
        {"y", json_number(item.pos.y)},
        {"scale", json_number(item.scale)},
        {"rotation", json_number(item.rotation)},
        {"exit_angle", json_number(item.exit_angle)},
        {"anchor", json_point(item.anchor.x, item.anchor.y)},
        {"approx_size", json_point(size.w, size.h)},
        {"reveal", json_text(agent_word(item.reveal))},
        {"emphasis", json_text(agent_word(item.emphasis))},
        {"exit", json_text(agent_word(item.exit))},
        {"starts_at", json_number(step_times(items, index).step_start)},
        {"move_secs", json_number(item.move_secs)},
        {"draw_secs", json_number(item.draw_secs)},
        {"pause_secs", json_number(item.pause_secs)},
        {"narration", narration_object(item.narration)},
        {"camera", camera_object(item.camera)},
    };
}

}  // namespace tav
