#include "cards/card_prerender.h"

#include <chrono>
#include <thread>

#include "cards/card_renderer.h"
#include "render/card_frames.h"

namespace tav {
namespace {

// Long enough to let a burst of typing settle on its last card.
constexpr std::chrono::milliseconds settle_wait{350};

bool still_wanted(const CardJob& job) {
    return with_card_frame_cache([&](const CardFrameCache& cache) {
        const auto wanted = cache.wanted.find(job.item_id);
        return wanted != cache.wanted.end() && wanted->second == job.key;
    });
}

}  // namespace

void prerender_cards(CardJob job, std::function<void()> repaint) noexcept {
    try {
        std::this_thread::sleep_for(settle_wait);
        if (!still_wanted(job)) {
            with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(job.key); });
            return;
        }
        // The renderer records the outcome in the frame map itself.
        (void)render_card(job);
        if (repaint) repaint();
    } catch (...) {
        // Nothing leaves a thread's body. The render records its own outcome, so what is left to
        // throw is the repaint, and the next frame of the editor paints the new state anyway.
    }
}

}  // namespace tav
