/*
 * Fits an item's pause to its voice clip and shortens pauses that a clip made long. `pause_held`
 * links the two: a clip that forces a new pause clears it, which opens that pause to tightening.
 */
#include "model/voice_over.h"

#include <algorithm>
#include <utility>

namespace tav {

void set_voice_over(Element& item, VoicePacing pacing, Narration narration) {
    // Has to be read before the move below replaces the old narration.
    narration.offset = item.narration ? item.narration->offset : 0.0f;
    const float secs = narration.secs;
    item.narration = std::move(narration);
    if (pacing == VoicePacing::Wait &&
        voice_over_tail_secs + secs > item.draw_secs + item.pause_secs) {
        // A 5 s clip over 2 s of drawing needs a pause of 3.3 s; over 5.1 s of drawing it needs
        // 0.2 s and gets 0.3 s.
        item.pause_secs =
            std::max(voice_over_tail_secs + secs - item.draw_secs, voice_over_tail_secs);
        item.pause_held = false;
    }
}

bool stretched_voice_pause(const Element& item) {
    return item.narration && item.narration->audio && !item.pause_held &&
           item.pause_secs > stretched_pause_secs;
}

std::size_t tighten_voice_pauses(Project& project) {
    std::size_t tightened = 0;
    for (Element& item : project.elements) {
        if (stretched_voice_pause(item)) {
            item.pause_secs = short_pause_secs;
            ++tightened;
        }
    }
    return tightened;
}

}  // namespace tav
