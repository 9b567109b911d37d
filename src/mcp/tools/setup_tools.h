#pragma once

#include <nlohmann/json.hpp>

#include "ai/device_report.h"
#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that set this computer up for the voice, music and vector engines, rows of the tool
// table run by call_tool. They leave the session's project alone and finish their whole work,
// however long, before they answer. Beside a tool that takes arguments, its NAME_properties gives
// the own properties of its input schema, a fresh object on every call.

// The check_device reply for `report`: {"device": device_report_json, "models":
// model_check_listing}. Asks the private environment whether each model is installed, once until
// an install runs (kept_model_installed).
nlohmann::json device_check(const DeviceReport& report);

// device_check of this computer as kept_device_report keeps it: measured on the first call.
ToolResult check_device_tool(McpSession& session, const nlohmann::json& args);

// Installs the catalogue model "id" (a text): {"installed": the id, "ready": whether it can be
// used now}. An id outside the catalogue is refused before anything runs.
ToolResult install_model_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json install_model_properties();

// Loads the vector engine, downloading it when this computer has none: {"thorvg": its version}.
ToolResult install_thorvg_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
