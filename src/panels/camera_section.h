#pragma once

#include <string_view>

#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// The Camera section's body: "Frame it automatically" / "Use my own view" (which captures the
// board view once), "📷 Use board view" (which replaces the item's camera by the board view) and
// "👁 Show" (the action "show"). `view_centre` and `view_zoom` are the board view's as the frame
// began.
void camera_section(Element& element, Vec2 view_centre, float view_zoom, std::string_view& action);

}  // namespace tav
