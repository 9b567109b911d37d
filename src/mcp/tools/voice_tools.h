#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that give the video its voice-overs and music; rows of the tool table, after which
// call_tool saves the project. Beside a tool that takes arguments, its NAME_properties gives the
// own properties of its input schema, a fresh object on every call.

// Speaks `text` over the item at `index` (an `offset` given first goes into its narration):
// {"index", "model", "voice", "secs", "plays_from", "plays_until", "animation_secs",
// "total_secs"}, the play times null when the clip is not scheduled.
ToolResult add_narration_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_narration_properties();

// Takes the item's narration away, leaving its clip on disk: {"index", "total_secs"}.
ToolResult remove_narration_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json remove_narration_properties();

// Writes a music track of "seconds", else of the whole video (music_bed_secs, held to
// music_length_range), into the media folder and sets it as the project's music: {"music",
// "model", "notes", "beats_per_minute", "on_the_beat"}, the tempo null for an AI model; a note
// says when the track is shorter than the video.
ToolResult make_music_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json make_music_properties();

}  // namespace tav
