#pragma once

#include <string>
#include <vector>

#include "model/project.h"

namespace tav {

// Polishes the whole project the way an editor would direct it: swoop camera with push-ins, a
// textured board with vignette and hand shadow, voice flowing over the pictures, reading-paced
// timings with varied entrances, a fast first item, a quick opening line on phones, no silence of
// over 5 s before a voice (the pictures before it drawn quicker, else the voice started earlier),
// items nudged onto the music's beat and a held ending. `bold` adds pops, floating emphasis and
// bouncier motion to the subtle preset. Changes the project in place and returns one text per group
// of changes, for people to read. Never fails; out-of-range timings (NaN, 1e30) are clamped like
// any other. Linear in the number of items.
std::vector<std::string> apply_direction(Project& project, bool bold);

}  // namespace tav
