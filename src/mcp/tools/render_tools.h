#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "export/export_records.h"
#include "mcp/tools/mcp_session.h"
#include "model/project.h"

namespace tav {

// The tools that turn the session's project into pictures and videos. Both check their arguments
// and the place of every output first, then save the project (save_session_project) and render
// what was saved, so a bad `out` or shape fails before any file changes: rows of the tool table
// that save at their own point. Beside a tool that takes arguments, its NAME_properties gives the
// own properties of its input schema, a fresh object on every call.
//
// What they draw in the call reports its progress in frames as one rising count: first the frames
// of the cards it renders (each card counted whole once done, and as far as taken while it
// renders; the note "Drawing the cards: D of N done, the next at frame F of C"), then its own
// frames (a still's picture counts one). A stop of the call is seen before each card, after each
// card frame and before each frame, and ends the call cancelled. Before the cards are counted the
// note is preparing_note.
inline constexpr std::string_view preparing_note = "Preparing the project";

// One still of the project at `time` seconds (0 when absent; a negative time draws the first
// moment, one past the video's length its last) in `shape` (the project's own when absent), at
// quality 720, into the picture `out` (render_still: only the cards shown then are rendered):
// {"notes": [one when the time is past the video's end], "picture": out as sent, "shape": the
// shape word, "time": the time as given}.
ToolResult render_frame_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json render_frame_properties();

// The video in every shape of `shape` (the project's own when absent; parse_shape_list), each into
// its output of shape_output_paths(out), at `quality` (the low 32 bits of a non-negative JSON
// integer, else video_quality's fallback). With `background` the JSON true, each output is started
// as a background render and the call answers at once: {"jobs": [{job, out, shape, state}], "tip":
// ...}. Else the outputs are rendered in turn on this thread: exported_videos_reply of what was
// written; the first output that fails ends the call with its message, leaving what earlier ones
// wrote.
ToolResult export_video_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json export_video_properties();

// The reply of an export made in the call: {"videos": [{shape, video}] in the outputs' order,
// "secs": the project's length, "notes": phone_length_note of the outputs' shapes, or empty}.
nlohmann::json exported_videos_reply(const Project& project, std::span<const ShapeOutput> saved);

}  // namespace tav
