/*
 * Renders a card item and makes the item agree with what the render measured. prepare_card_item
 * derives the render job from the item, makes sure an engine is there, renders, fits the item, and
 * then puts the call's own timing back on top. The items are written to only after the render has
 * succeeded. The call's watch gives its stop to the render and its progress to both the download
 * and the render.
 */
#include "mcp/tools/card_item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include <fmt/core.h>

#include "base/try.h"
#include "cards/browser_search.h"
#include "cards/card_engine_download.h"
#include "cards/card_renderer.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/progress_ticker.h"
#include "render/card_fit.h"
#include "render/card_key.h"

namespace tav {

using nlohmann::json;

namespace {

// The call's "reveal" and "draw_secs", when it gives them: the agent's choice over the fit's.
json card_timing_args(const json& args) {
    // Copies over just the keys the call gave, so an empty object tells prepare_card_item there is
    // nothing to reapply.
    json timing = json::object();
    if (!args.is_object()) return timing;
    for (const std::string_view key : {"reveal", "draw_secs"}) {
        if (const auto found = args.find(key); found != args.end()) timing[key] = *found;
    }
    return timing;
}

}  // namespace

std::expected<void, std::string> ensure_card_engine(const CallWatch& watch) {
    if (find_browser()) return {};
    // The ticker is a named local so that it lives until the function returns; a temporary would
    // be gone before the download began.
    const ProgressTicker ticking(watch, "Downloading the card engine");
    if (auto engine = download_card_engine(); !engine) return std::unexpected(engine.error());
    return {};
}

std::expected<json, std::string> prepare_card_item(std::vector<Element>& items, std::size_t index,
                                                   const json& args, const CallWatch& watch) {
    if (index >= items.size()) return std::unexpected(fmt::format("No item at index {}.", index));
    const Element& item = items[index];
    const std::optional<CardJob> job = card_key(item.id, item.kind, item.color);
    if (!job) return std::unexpected(fmt::format("Item {} isn't a card.", index));

    TAV_TRY(ensure_card_engine(watch));
    CardRenderWatch render_watch{.stop = watch.stop};
    if (watch.progress) {
        render_watch.frame_taken = [&watch](uint32_t taken, uint32_t count) {
            watch.report(taken, count, "Drawing the card's frames");
        };
    }
    const std::expected<Baked, std::string> baked = render_card(*job, render_watch);
    if (!baked) return std::unexpected(baked.error());

    Web& web = std::get<Web>(items[index].kind);
    // When the render doesn't differ enough, the measured height is still taken, but the timing
    // stays. A card of height 300 measured at 300.4, with the same frames and rate, gets the new
    // height and keeps its reveal.
    if (card_render_differs(web, *baked)) {
        fit_card_to_render(items[index], web, *baked);
    } else {
        web.h = baked->h;
    }
    // This must follow the fit, which may rewrite the same properties. With "draw_secs" 4 and a 2
    // s animation, the fit sets 2 and this step puts 4 back.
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
