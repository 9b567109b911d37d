#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"
#include "model/project.h"

namespace tav {

// The session's project for an agent: background, click_to_advance, hand, items (one
// item_summary each, in play order), music, path, shape, title and total_secs.
nlohmann::json project_summary(const McpSession& session);

// The font most text items use (the empty text when there is none); a tie goes to the font met
// first in play order.
std::string most_common_value(const std::vector<Element>& items);

}  // namespace tav
