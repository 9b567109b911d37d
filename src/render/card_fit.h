#pragma once

#include "model/project.h"
#include "render/baked_record.h"

namespace tav {

// A rendered height within this of the item's counts as unchanged, in board units.
inline constexpr float card_height_tolerance = 0.5f;
// The shortest drawing time of an animated card, in seconds.
inline constexpr float shortest_card_draw_secs = 0.5f;

// Whether a finished render differs from what the card item holds: its height by more than
// card_height_tolerance (a height that is not a number always differs), or its frame count or
// frame rate at all.
bool card_render_differs(const Web& web, const Baked& baked);

// Takes the render's height, frame count and frame rate into the card item `item` (whose kind is
// `web`), with the entrance and drawing time that suit a card of that sort: an animated card that
// had no frames of its own and came in by Draw, Wipe or Stages comes in Instant, and every
// animated card draws for its animation's length, at least shortest_card_draw_secs; a still card
// that came in Instant is wiped in instead. `w` is kept.
void fit_card_to_render(Element& item, Web& web, const Baked& baked);

}  // namespace tav
