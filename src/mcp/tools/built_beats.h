#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// Finishes the items that a template or a snippet added, from `first` to the end of the play
// order: every narration without a voice model gets the default model and its first voice; when
// `args` hold "voice" as JSON true, each such narration without a clip is recorded (a failure
// becomes a note and the loop goes on), otherwise one note says how to record them. The first
// card among them starts the browser search, and a note tells of the card engine's download when
// none is found. Gives the notes in the order added. Never saves: call_tool saves after the tool.
std::vector<std::string> finish_built_beats(McpSession& session, std::size_t first,
                                            const nlohmann::json& args);

}  // namespace tav
