#pragma once

namespace tav::test {

// How many times longer work takes in the memory check's build (unoptimised, with sanitizers)
// than in the ordinary one; time limits in tests stretch by as much there.
#ifdef __SANITIZE_ADDRESS__
inline constexpr int build_slowness = 4;
#else
inline constexpr int build_slowness = 1;
#endif

}  // namespace tav::test
