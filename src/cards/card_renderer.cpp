#include "cards/card_renderer.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/try.h"
#include "cards/browser_session.h"
#include "cards/card_capture_p.h"
#include "cards/card_document.h"
#include "cards/card_font_css.h"
#include "cards/card_render_plan_p.h"
#include "platform/processors.h"
#include "render/card_frames.h"

namespace tav {
namespace {

constexpr int render_tries = 2;

// Failures the card's own script causes: a new browser would meet the same script.
constexpr std::string_view script_fault = "The card's script";

// An internal fault (out of memory) stands for an engine that can't be used.
constexpr const char* engine_unavailable = "The card engine is unavailable.";

// One try on the running browser. A fault thrown inside counts as a failed try, so the browser,
// which may be left in the middle of a command, is stopped like after any other failure.
std::expected<Baked, std::string> try_capture(BrowserSession& session, const CardShot& shot) {
    try {
        return capture_card(session, shot);
    } catch (const std::exception&) {
        return std::unexpected(std::string(engine_unavailable));
    }
}

std::expected<Baked, std::string> capture_in_shared_browser(const CardShot& shot) {
    HeldBrowserSession held = hold_browser_session();
    // Another render of the key (an export beside the editor's worker) may have finished it while
    // this one waited for the browser.
    if (std::optional<Baked> finished = read_card_meta(shot.key)) return *std::move(finished);
    std::optional<BrowserSession>& session = held.session();
    for (int attempt = 1;; ++attempt) {
        if (!session) {
            session = TAV_TRY(start_browser());
            start_card_engine_watchdog_once();
        }
        std::expected<Baked, std::string> captured = try_capture(*session, shot);
        if (captured) {
            session->last_used = std::chrono::steady_clock::now();
            return captured;
        }
        // A stopped render leaves the browser between two commands, ready for the next.
        if (captured.error() == card_render_stopped) return captured;
        stop_held_browser(session);
        if (attempt == render_tries || captured.error().starts_with(script_fault)) {
            return captured;
        }
    }
}

std::expected<Baked, std::string> render_uncached(const CardJob& job,
                                                  const CardRenderWatch& watch) {
    try {
        const std::string document =
            card_document(job.card, card_font_css(job.ink, job.card.font), job.width);
        return capture_in_shared_browser(
            {.key = job.key,
             .document = document,
             .css_width = card_css_width(job.width),
             .animate = job.card.animate,
             .pages =
                 job.card.animate ? card_page_count(usable_processors(), available_memory()) : 1,
             .frame_taken = watch.frame_taken,
             .stop = watch.stop});
    } catch (const std::exception&) {
        return std::unexpected(std::string(engine_unavailable));
    }
}

}  // namespace

std::expected<Baked, std::string> render_card(const CardJob& job, const CardRenderWatch& watch) {
    if (const std::optional<Baked> finished = read_card_meta(job.key)) {
        set_card_render(job.key, CardReady{*finished});
        return *finished;
    }
    if (watch.stop.stop_requested()) return std::unexpected(std::string(card_render_stopped));
    set_card_render(job.key, CardRendering{});
    std::expected<Baked, std::string> rendered = render_uncached(job, watch);
    if (rendered) {
        set_card_render(job.key, CardReady{*rendered});
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(card_dir(job.key), ignored);
        std::filesystem::remove_all(card_dir(card_work_source(job.key)), ignored);
        if (rendered.error() == card_render_stopped) {
            with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(job.key); });
        } else {
            set_card_render(job.key, CardFailed{rendered.error()});
        }
    }
    evict_card_cache();
    return rendered;
}

}  // namespace tav
