/*
 * Derives the wobble seed from scene time.
 */
#include "render/paint_context.h"

#include <cmath>

#include "base/saturate.h"

namespace tav {

uint32_t boil_frame(float seconds) {
    // At 0.3 seconds, 2.4 floors to 2.
    return saturate_cast<uint32_t>(std::floor(8.0f * seconds));
}

}  // namespace tav
