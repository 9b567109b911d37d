/*
 * Bakes a project's web cards into a copy of it before any frame is drawn. prerender_export_cards
 * builds a mask over the elements, either from the board at one time or all true, narrows it to
 * cards and publishes their count. It then renders the marked cards one after another through
 * render_stage_card, which ties the shared ExportProgress to the renderer in both directions:
 * frame counts go out, and the cancel flag comes in as a stop request. The first error ends the
 * loop, and the partly filled copy is dropped.
 */
#include "export/export_cards.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

#include "base/try.h"
#include "cards/browser_search.h"
#include "cards/card_engine_download.h"
#include "cards/card_renderer.h"
#include "model/camera_path.h"
#include "render/card_key.h"

namespace tav {
namespace {

bool is_card(const Element& element) {
    return std::holds_alternative<Web>(element.kind);
}

// Whether each item is painted at `t` (paint_scene's rule): revealed and not gone, or the source
// of a Glide entrance under way, which is painted as part of its cross-fade. The items' states
// don't depend on their sizes, only the views do, so any measure serves.
std::vector<bool> items_shown_at(const Project& project, float t) {
    const BoardState state = camera_at(project, t, [](const Element&) { return Size{1.0f, 1.0f}; });
    // One flag per board item. prerender_export_cards uses the same index into project.elements,
    // so both must keep the same order.
    std::vector<bool> shown(state.items.size(), false);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const ItemState& item = state.items[i];
        if (!(item.progress > 0.0f)) continue;
        if (item.exit_progress < 1.0f) shown[i] = true;
        // Flags are only ever raised, so a source marked here stays marked whether its own turn
        // came earlier or comes later, even if it is gone by itself.
        if (item.progress < 1.0f && item.glide_from) shown[*item.glide_from] = true;
    }
    return shown;
}

// Renders one card, counting its frames into the stage's progress and stopping at the frame after
// a cancel.
std::expected<Baked, std::string> render_stage_card(const CardJob& job, ExportProgress& progress) {
    std::stop_source stop;
    // Captures `stop` and `progress` by reference, so it may be called only while render_card
    // runs.
    auto frame_taken = [&](uint32_t taken, uint32_t count) {
        progress.card_frames.store(count, std::memory_order_relaxed);
        progress.card_frame.store(taken, std::memory_order_relaxed);
        if (progress.cancel.load(std::memory_order_relaxed)) stop.request_stop();
    };
    std::expected<Baked, std::string> baked =
        render_card(job, {.frame_taken = frame_taken, .stop = stop.get_token()});
    progress.card_frame.store(0, std::memory_order_relaxed);
    progress.card_frames.store(0, std::memory_order_relaxed);
    if (baked) {
        // A render of 75 frames adds 75 and one reporting 0 adds 1. A failed render adds nothing,
        // though its two counters are cleared as well.
        progress.card_frames_done.fetch_add(std::max(baked->frames, 1u), std::memory_order_release);
        progress.cards_done.fetch_add(1, std::memory_order_relaxed);
    }
    return baked;
}

}  // namespace

std::expected<Project, std::string> prerender_export_cards(const Project& project,
                                                           ExportProgress& progress,
                                                           std::optional<float> shown_at) {
    std::vector<bool> rendered = shown_at ? items_shown_at(project, *shown_at)
                                          : std::vector<bool>(project.elements.size(), true);
    uint32_t count = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        rendered[i] = rendered[i] && is_card(project.elements[i]);
        count += rendered[i] ? 1 : 0;
    }
    progress.cards.store(count, std::memory_order_relaxed);
    // Set even when the count is 0, so a watcher of a project without cards isn't left waiting.
    progress.cards_counted.store(true, std::memory_order_release);
    if (count != 0 && !find_browser()) TAV_TRY(download_card_engine());

    Project prepared = project;
    for (std::size_t i = 0; i < prepared.elements.size(); ++i) {
        if (!rendered[i]) continue;
        if (progress.cancel.load(std::memory_order_relaxed))
            return std::unexpected(std::string(card_render_stopped));
        Element& element = prepared.elements[i];
        const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
        const std::expected<Baked, std::string> baked = render_stage_card(*job, progress);
        if (!baked) {
            // Passed on without the prefix, so that the text still equals card_render_stopped and
            // a cancel can be told from a failure.
            if (baked.error() == card_render_stopped) return std::unexpected(baked.error());
            return std::unexpected("A card couldn't be drawn: " + baked.error());
        }
        // std::get can't throw here, as the mask kept only elements that hold a Web.
        Web& card = std::get<Web>(element.kind);
        card.h = baked->h;
        card.frames = static_cast<float>(baked->frames);
        card.fps = baked->fps;
    }
    return prepared;
}

}  // namespace tav
