#include "mcp/card_item.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include <fmt/core.h>

#include "cards/browser_search.h"
#include "cards/card_engine_download.h"
#include "cards/card_renderer.h"
#include "mcp/catalogue/json_values.h"
#include "mcp/item_args.h"
#include "render/card_key.h"

namespace tav {

using nlohmann::json;

namespace {

// A rendered height within this of the old one counts as unchanged.
constexpr float card_height_tolerance = 0.5f;
constexpr float shortest_card_draw_secs = 0.5f;

// The reveals a card that animates itself replaces by its own entrance.
bool reveal_hides_card_motion(Reveal reveal) {
    return reveal == Reveal::Draw || reveal == Reveal::Wipe || reveal == Reveal::Stages;
}

// Takes the render's measures into the item; when they differ from what it held, sets the
// entrance and drawing time that suit a card of that sort.
void fit_card_to_render(Element& item, Web& web, const Baked& baked) {
    const float frames = static_cast<float>(baked.frames);
    const bool changed = std::abs(web.h - baked.h) > card_height_tolerance ||
                         web.frames != frames || web.fps != baked.fps;
    const float old_frames = web.frames;
    web.h = baked.h;
    web.frames = frames;
    web.fps = baked.fps;
    if (!changed) return;
    if (baked.frames != 0) {
        if (!(old_frames > 0.0f) && reveal_hides_card_motion(item.reveal)) {
            item.reveal = Reveal::Instant;
        }
        item.draw_secs = std::max(baked.secs, shortest_card_draw_secs);
    } else if (item.reveal == Reveal::Instant) {
        item.reveal = Reveal::Wipe;
    }
}

// The call's "reveal" and "draw_secs", when it gives them: the agent's choice over the fit's.
json card_timing_args(const json& args) {
    json timing = json::object();
    if (!args.is_object()) return timing;
    for (const std::string_view key : {"reveal", "draw_secs"}) {
        if (const auto found = args.find(key); found != args.end()) timing[key] = *found;
    }
    return timing;
}

}  // namespace

std::expected<json, std::string> prepare_card_item(std::vector<Element>& items, std::size_t index,
                                                   const json& args) {
    if (index >= items.size()) return std::unexpected(fmt::format("No item at index {}.", index));
    const Element& item = items[index];
    const std::optional<CardJob> job = card_key(item.id, item.kind, item.color);
    if (!job) return std::unexpected(fmt::format("Item {} isn't a card.", index));

    if (!find_browser()) {
        if (auto engine = download_card_engine(); !engine) {
            return std::unexpected(std::move(engine.error()));
        }
    }
    const std::expected<Baked, std::string> baked = render_card(*job);
    if (!baked) return std::unexpected(baked.error());

    fit_card_to_render(items[index], std::get<Web>(items[index].kind), *baked);
    if (const json timing = card_timing_args(args); !timing.empty()) {
        if (auto applied = apply_item_args(items, index, timing); !applied) {
            return std::unexpected(std::move(applied.error()));
        }
    }
    return json{
        {"animated", baked->frames != 0}, {"animation_secs", json_number(baked->secs)},
        {"frames", baked->frames},        {"height", json_number(baked->h)},
        {"width", json_number(baked->w)},
    };
}

}  // namespace tav
