#pragma once

#include "model/project.h"

namespace tav {

// Turns an arrow that points along a row to point down, for a row whose items are stacked into a
// column: a drawing whose name holds "arrow" in any case ("Arrow", "Up arrow", "Cycle arrows")
// and that is turned less than about 45° from the horizontal gets a quarter turn clockwise, and an
// entrance from the right or left comes from above instead. Any other item is left as it is.
// Returns whether the item turned.
bool turn_arrow_down(Element& item);

}  // namespace tav
