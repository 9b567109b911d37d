#pragma once

#include "tests/platform/build_tree.h"

namespace tav::test {

// How many times longer work takes in the memory check's build (less optimised, with sanitizers)
// than in the ordinary one; time limits in tests stretch by as much there.
inline const int build_slowness = in_memory_check() ? 4 : 1;

}  // namespace tav::test
