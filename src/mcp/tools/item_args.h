#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The common item properties of the agent tools, applied to one item of the project in place, key
// by key in this fixed order, each only when its key is present: x, y, scale, color, fill, reveal,
// emphasis, exit, rotation, exit_angle, anchor, draw_secs, pause_secs, move_secs, camera, then the
// kind's own keys (a drawing's name; a text's text, size and font; a card's font).
//
// Numbers are any JSON number that fits a finite 32-bit float; any other value of a number key is
// passed over without a word, and so are texts that are not strings. Numbers are taken as given,
// call_tool having held each to its schema's range (model/setting_limits.h), except that rotation
// is wrapped into [-180, 180) and the exit angle into [0, 360). The anchor is a name ("Top Left",
// "top-left", " CENTRE ") or an array [x, y] whose non-numbers count as 0.5. A camera is null (no
// own camera), an object (missing x and y default to the item's position after this call's x and
// y, the zoom to 1) or anything else (an own camera on the item at zoom 1).
//
// Gives the notes of `choose_font` for a font key (possibly none), or the first failure: "No item
// at index {i}." (nothing changed), "Unknown reveal '{}'.", "Unknown emphasis '{}'.", "Unknown
// exit '{}'.", "Unknown anchor '{}'." (the text as sent), "anchor must be a name or [x, y]" or
// drawing_named's "No drawing called '{}'. Options: ...". The keys applied before a failing key
// stay applied; no later key is read. Arguments that are not an object change nothing. Never saves.
std::expected<std::vector<std::string>, std::string> apply_item_args(std::vector<Element>& items,
                                                                     std::size_t index,
                                                                     const nlohmann::json& args);

// The project refitted to another shape (`reframe_project` with `rotated_element_size`); an
// unchanged copy for its own shape, which measures nothing. Text is measured through the calling
// thread's measuring context (mcp/tools/item_sizes.h), which gains the project's text
// families once when it lacks any: the same fonts give the same sizes, and switching shapes again
// reloads no font. Never fails.
Project reframe_with_fonts(const Project& project, Shape shape);

}  // namespace tav
