#pragma once

#include "base/geometry.h"

namespace tav {

// What the editor and the agents' tools give an item when nothing else says.

// A new text's letter size and family.
inline constexpr float new_text_size = 56.0f;
inline constexpr const char* new_text_font = "Clean";

// How far a duplicate sits from its original, in board units: right and down.
inline constexpr Vec2 duplicate_offset{60.0f, 60.0f};

}  // namespace tav
