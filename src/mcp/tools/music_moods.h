#pragma once

#include <nlohmann/json.hpp>

namespace tav {

// The built-in composer's moods, capitalised as the composer compares them, in the order agents
// are offered them: Upbeat, Calm, Corporate, Playful, Cinematic. A fresh array on every call.
nlohmann::json music_mood_names();

}  // namespace tav
