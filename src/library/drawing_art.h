#pragma once

#include <optional>
#include <string_view>

#include "render/paint_context.h"

namespace tav {

// The catalogue drawing named exactly `name` as the item painter reads it, or none: the
// `DrawingLookup` that painting contexts take.
std::optional<DrawingArt> library_drawing(std::string_view name);

}  // namespace tav
