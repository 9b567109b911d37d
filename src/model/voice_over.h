#pragma once

#include <cstddef>

#include "model/project.h"

namespace tav {

// How much longer than its clip a waiting item's drawing and pause last.
inline constexpr float voice_over_tail_secs = 0.3f;

// Gives the item a new voice-over: `narration` with the start offset of the one it replaces (0
// without one). With Wait pacing an item whose drawing and pause would end less than 0.3 s after
// the clip gets the pause that makes them end exactly then, at least 0.3 s, a pause no longer held.
void set_voice_over(Element& item, VoicePacing pacing, Narration narration);

// A pause that a voice clip stretched: the item has a recorded clip and waits over 0.8 s, and its
// pause was not chosen on purpose (`pause_held`).
inline constexpr float stretched_pause_secs = 0.8f;
inline constexpr float short_pause_secs = 0.6f;
bool stretched_voice_pause(const Element& item);

// Gives every stretched pause the short pause again; gives how many it shortened.
std::size_t tighten_voice_pauses(Project& project);

}  // namespace tav
