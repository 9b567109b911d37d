#pragma once

#include <nlohmann/json.hpp>

namespace tav {

// The schemas of the fifteen common item properties (x, y, scale, rotation, anchor, exit_angle,
// color, fill, reveal, emphasis, exit, draw_secs, pause_secs, move_secs, camera), keyed by name;
// a fresh object on every call. The enums list the agent words; the aliases that
// apply_item_args also accepts (slide_up, slide_down, slide_out) are not offered.
nlohmann::json item_property_schema();

}  // namespace tav
