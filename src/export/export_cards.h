#pragma once

#include <expected>
#include <optional>
#include <string>

#include "export/export_records.h"
#include "model/project.h"

namespace tav {

// Renders the cards of the project through the card engine before frames are drawn, so that the
// frame loop finds them in the card frame cache and never waits for a browser. Blocks while the
// browser renders and downloads run; cached cards answer at once.
//
// The cards rendered are every card item, or with `shown_at` (a still) only those that the board
// shows at that time: revealed in part or whole and not gone, or grown out of by a Glide entrance
// then. When there are any and no browser is found, the card engine is downloaded first (even
// when every card is cached); its error comes back unchanged. Then each of them, in play order,
// is rendered (render_card) in a copy of the project and takes the render's measured height,
// frame count and frame rate as its `h`, `frames` and `fps`; everything else stays. The copy is
// the value; the project given is never changed. A render that fails ends it: "A card couldn't be
// drawn: " and the engine's sentence.
//
// `progress` counts the stage: `cards` the cards it renders and `cards_done` those done; for the
// card rendering `card_frames` once its page has measured it and `card_frame` after each frame
// taken; `card_frames_done` the frames of the cards done. `cancel` is read before each card and
// after each frame: once it is set, the stage ends at the card's next frame with
// card_render_stopped (card_renderer.h), and that card is left unrendered.
std::expected<Project, std::string> prerender_export_cards(
    const Project& project, ExportProgress& progress, std::optional<float> shown_at = std::nullopt);

}  // namespace tav
