#pragma once

#include <optional>

namespace tav {

// The playing frame's values for this frame, handed to the player's panels, which may change
// them, and read back after them.
struct PlayState {
    bool running = false;
    float time = 0.0f;   // the play time of this frame
    float total = 0.0f;  // the video's length; the panels only read it
    // Restart the sound from this time; a negative time stops it. The last request wins.
    std::optional<float> sound_request{};
    bool close_asked = false;       // the player's close control
    bool awaiting_advance = false;  // halted before the end in click-to-advance mode
    bool preparing = false;         // the clock waits for the soundtrack's mix
};

}  // namespace tav
