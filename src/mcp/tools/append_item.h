#pragma once

#include <span>

#include <nlohmann/json.hpp>

#include "base/geometry.h"
#include "mcp/tools/mcp_session.h"
#include "model/project.h"

namespace tav {

// The shared last step of the tools that add one item (drawings, text, pictures, cards): makes an
// item of `kind` with the project's next id, a text with the Typewriter reveal, appends it to the
// play order, applies the call's item properties (`apply_item_args`), places it with `free_place`
// unless the call gave both x and y (an own camera the call set moves with it), and answers
// {"added_index", "notes", "total_secs"}. A property that fails to apply is the answer; call_tool
// then puts the session back. Never saves: call_tool saves once the whole tool has succeeded (a
// card renders first, so a call stopped while it renders has written nothing).
ToolResult append_item(McpSession& session, Kind kind, const nlohmann::json& args);

// Where a new item of board size `size` goes among `others` (the items already on the board, in
// play order): right of the last one, else below it, else the first free cell of a three-column
// grid from (-560, -300), else (0, 0); (-560, -300) on an empty board. A place is free when the
// item's box keeps 80 board units from every other box on one axis at least; a size or a position
// that is not a number overlaps everything.
Vec2 free_place(std::span<const Element> others, Size size);

}  // namespace tav
