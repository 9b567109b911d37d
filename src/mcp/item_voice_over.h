#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "mcp/mcp_session.h"

namespace tav {

// Gives item `index` of the session's project a voice-over spoken by `model` in `voice`, and
// answers the clip's length in seconds. Never saves.
//
// Voice-overs come in a later version: until then every call fails with "Voice-overs aren't
// built yet." and changes nothing.
std::expected<float, std::string> make_item_voice_over(McpSession& session, std::size_t index,
                                                       std::string_view text,
                                                       std::string_view model,
                                                       std::string_view voice);

}  // namespace tav
