#include "model/voice_over.h"

#include <algorithm>
#include <utility>

namespace tav {

void set_voice_over(Element& item, VoicePacing pacing, Narration narration) {
    narration.offset = item.narration ? item.narration->offset : 0.0f;
    const float secs = narration.secs;
    item.narration = std::move(narration);
    if (pacing == VoicePacing::Wait &&
        voice_over_tail_secs + secs > item.draw_secs + item.pause_secs) {
        item.pause_secs =
            std::max(voice_over_tail_secs + secs - item.draw_secs, voice_over_tail_secs);
    }
}

}  // namespace tav
