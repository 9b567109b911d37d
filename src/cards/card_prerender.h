#pragma once

#include <functional>

#include "render/card_key.h"

namespace tav {

// The body of one background render thread of the editor. The texture loader starts one for each
// card the board needs that has no state yet, after recording the key as rendering and, in the
// wanted map, the key as the one its item asks for. The worker waits 350 ms, then renders the card
// only if the item still asks for that key: a card edited several times within the wait is
// rendered once, in its last form. Otherwise it removes the key's state, so a later request starts
// a new worker. After a render it calls `repaint` (when given), so the painter picks up the new
// state. It reports nothing: a failed render shows as the key's failed state. It holds the frame
// cache lock only for the wanted-map test and the removal, never during the render.
void prerender_cards(CardJob job, std::function<void()> repaint = {}) noexcept;

}  // namespace tav
