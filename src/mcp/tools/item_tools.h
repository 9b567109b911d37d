#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that put new items on the board, rows of the tool table run by call_tool on the
// session it holds; call_tool saves the project after them and puts the session back as it was
// when one of them fails. The first three hand their item to append_item, which places it and
// answers {"added_index", "notes", "total_secs"}. Beside a tool that takes arguments, its
// NAME_properties gives the own properties of its input schema, a fresh object on every call.

// A built-in drawing found by `name` in any ASCII letter case, stored as the catalogue spells it.
ToolResult add_drawing_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_drawing_properties();

// A text of `size` (56 unless given; kept within 6..400) in `font` ("Clean" unless given, checked
// with choose_font, whose note joins the notes), revealed by Typewriter unless `reveal` says.
ToolResult add_text_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_text_properties();

// The picture, SVG or Lottie file at `path` (stored as given), `width` board units wide (520
// unless given) and as high as its shape makes it. Pictures are measured from their header alone;
// SVG and Lottie files by the vector engine, which is downloaded first when none loads. A Lottie
// keeps its frame count and plays at frames ÷ duration frames a second (30 when either is 0).
ToolResult add_image_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_image_properties();

// A copy of the item at `index` right after it: a new id, 60 right and 60 lower, without its
// voice-over, then the call's item properties. {"added_index", "notes"}.
ToolResult duplicate_element_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json duplicate_element_properties();

}  // namespace tav
