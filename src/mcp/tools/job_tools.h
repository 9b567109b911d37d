#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools on background renders, through the job store of the jobs folder; rows of the tool
// table run by call_tool. They read nothing of the session and never change it. Beside a tool that
// takes arguments, its NAME_properties gives the own properties of its input schema, a fresh object
// on every call.

// {"jobs": every record as job_info_json writes it}, newest started first; old ended records are
// deleted on the way (list_render_jobs). Never fails.
ToolResult list_jobs_tool(McpSession& session, const nlohmann::json& args);

// The record of the job `id` (its "\", "/" and "." dropped) as job_info_json writes it, stale
// rule applied; "No job {id}." with the id as sent when there is none.
ToolResult job_status_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json job_status_properties();

// Leaves the running job's cancel marker: {"cancelling": the id as sent}; the render itself
// stops when it sees the marker. Fails with cancel_render_job's sentence.
ToolResult cancel_job_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json cancel_job_properties();

}  // namespace tav
