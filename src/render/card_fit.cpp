/*
 * Compares a finished render with what the card item stores and copies the render in, moving
 * entrance and drawing time along with it.
 */
#include "render/card_fit.h"

#include "model/effects.h"

#include <cmath>

namespace tav {
namespace {

// The reveals a card that animates itself replaces by its own entrance.
bool reveal_hides_card_motion(Reveal reveal) {
    return effect(reveal).family == RevealFamily::Draw;
}

}  // namespace

bool card_render_differs(const Web& web, const Baked& baked) {
    // Negating <= makes a NaN height count as different, which a plain > would miss.
    return !(std::fabs(web.h - baked.h) <= card_height_tolerance) ||
           web.frames != static_cast<float>(baked.frames) || web.fps != baked.fps;
}

void fit_card_to_render(Element& item, Web& web, const Baked& baked) {
    // Saved before web.frames is overwritten: going from 0 to 20 frames may replace the entrance,
    // 10 to 20 keeps it.
    const float old_frames = web.frames;
    web.h = baked.h;
    web.frames = static_cast<float>(baked.frames);
    web.fps = baked.fps;
    if (baked.frames != 0) {
        if (!(old_frames > 0.0f) && reveal_hides_card_motion(item.reveal)) {
            item.reveal = Reveal::Instant;
        }
        item.draw_secs = std::fmax(baked.secs, shortest_card_draw_secs);
    } else if (item.reveal == Reveal::Instant) {
        item.reveal = Reveal::Wipe;
    }
}

}  // namespace tav
