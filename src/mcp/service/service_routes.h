#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

#include "mcp/service/service_state.h"

namespace tav {

// The number of sessions in the table, counted under its lock; 0 when that lock is marked broken.
std::size_t session_count(ServiceState& state);

// GET /health: status_report with "pid", "uptime_secs" (whole seconds since the state was made),
// "sessions" and "mcp" (this service's address) added.
nlohmann::json health_report(ServiceState& state);

// The answer to one local request, by its exact method and path: POST /mcp (handle_mcp_http),
// DELETE /mcp (ends the session its Mcp-Session-Id names; 204 always), GET /mcp (405), POST
// /shutdown (sets `stop` first), GET /health, GET / (the banner), and 404 {"error":"Not found"}
// for anything else.
HttpReply route_service_request(const HttpRequest& request, ServiceState& state);

}  // namespace tav
