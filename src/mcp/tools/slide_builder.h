#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The add_slide tool: appends a slide to the session's project in a frame of its own, 200 board
// units right of everything on the board: the title ("title", required; an empty one is a
// title), a bullet item per string of "bullets" (other elements are skipped but keep their
// rows), then the built-in drawing named by "drawing" (any letter case), all in "font" ("Clean"
// by default). In a wide project the texts stand flush left beside the drawing under one view of
// the slide; in a tall or square one the lines are wrapped for a phone and the items stacked in
// one column that the shot is refitted to. A "narration" is spoken over the title. Answers
// {"camera": {x, y, zoom}, "notes": [the font note, then the voice-over note], "slide_items":
// [the new indices]}; call_tool then saves. Fails with drawing_named's message; the voice-over
// failing only adds the note "Narration skipped: {why}".
ToolResult build_slide(McpSession& session, const nlohmann::json& args);
// The own properties of its input schema, a fresh object on every call.
nlohmann::json add_slide_properties();

}  // namespace tav
