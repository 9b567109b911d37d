#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/tools/call_watch.h"
#include "model/project.h"

namespace tav {

// Renders the card item at `index` through the card engine (downloading the engine first when no
// browser is found) and fits the item to what the browser measured: its `h`, `frames` and `fps`
// always; and when any of them changed (a height by more than 0.5), its timing too: an animated
// card that had no frames of its own and came in by Draw, Wipe or Stages comes in Instant, and
// every animated card draws for its animation's length, at least 0.5 s; a still card that came in
// Instant is wiped in instead. The call's own "reveal" and "draw_secs" are applied again last, so
// they win. `w` is kept.
//
// Gives {"animated", "animation_secs", "frames", "height", "width"}, or "No item at index {i}.",
// "Item {i} isn't a card.", or the failure of the download, the render or the reapplied
// properties. Blocks for the whole download and render. Never saves.
//
// The render reports its frames to the watch's progress and ends between two frames once its stop
// is asked, failing with card_render_stopped; the items are then as they were.
// The card engine's download when no browser is found here (its sentence when that fails), with
// the call's progress ticking while it downloads.
std::expected<void, std::string> ensure_card_engine(const CallWatch& watch);

std::expected<nlohmann::json, std::string> prepare_card_item(std::vector<Element>& items,
                                                             std::size_t index,
                                                             const nlohmann::json& args,
                                                             const CallWatch& watch);

}  // namespace tav
