#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "model/project.h"

namespace tav {

// The generated sound effects of a project. Lengths and times are seconds.

// A pen on the board; `kind` is the pen's tone (pen_tone).
struct Scribble {
    float len = 0.0f;
    uint8_t kind = 0;
    friend bool operator==(const Scribble&, const Scribble&) = default;
};
// Rushing air that swells and fades over its length.
struct Whoosh {
    float len = 0.0f;
    float strength = 0.0f;  // gain
    friend bool operator==(const Whoosh&, const Whoosh&) = default;
};
// A short falling blip of a fixed length.
struct Pop {
    friend bool operator==(const Pop&, const Pop&) = default;
};
// `count` key clicks spread over `len`.
struct Clicks {
    float len = 0.0f;
    uint32_t count = 0;
    friend bool operator==(const Clicks&, const Clicks&) = default;
};
using SoundCue = std::variant<Scribble, Whoosh, Pop, Clicks>;

struct TimedCue {
    float time = 0.0f;
    SoundCue cue;
    friend bool operator==(const TimedCue&, const TimedCue&) = default;
};

// 1 for a pencil, 2 for chalk, 0 for every other pen.
uint8_t pen_tone(Pen pen);

// The cues of the items in play order, and within an item: camera whoosh, reveal, emphasis
// scribble, exit whoosh (so not sorted by time). Times come from the items' own durations alone,
// summed in 32-bit floats like the timeline; narration and the closing hold move nothing.
std::vector<TimedCue> sound_cues(const Project& project);

}  // namespace tav
