/*
 * Answers the tools that examine this computer and install its engines, by handing the work to the
 * installer and download calls and wrapping their results as JSON. The session serves only for its
 * watch, which the progress tickers report through during the long steps.
 */
#include "mcp/tools/setup_tools.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ai/kept_device.h"
#include "ai/model_catalogue.h"
#include "ai/model_fit.h"
#include "ai/model_installer.h"
#include "mcp/tools/agent_listings.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/progress_ticker.h"
#include "mcp/tools/schema_property_p.h"
#include "render/thorvg/thorvg_download.h"

namespace tav {

using nlohmann::json;

json device_check(const DeviceReport& report) {
    const std::vector<AiModel> models = ai_models();
    return {
        {"device", json(device_report_json(report))},
        {"models", model_check_listing(models, report)},
    };
}

ToolResult check_device_tool(McpSession&, const json&) {
    return device_check(kept_device_report());
}

ToolResult install_model_tool(McpSession& session, const json& args) {
    const std::string id = required_text(args, "id");
    // The installer refuses an id outside the catalogue before it names a file or runs anything.
    std::expected<void, std::string> installed;
    {
        // The inner block ends the ticker as soon as the install returns, before the reply is put
        // together.
        const ProgressTicker ticking(session.watch, "Installing the model");
        installed = install_ai_model(id);
    }
    if (!installed) return std::unexpected(installed.error());
    // "ready" is asked anew after the install, so it can be false even when the install reported
    // no error.
    return json{{"installed", id}, {"ready", model_installed(id)}};
}

ToolResult install_thorvg_tool(McpSession& session, const json&) {
    const ProgressTicker ticking(session.watch, "Downloading the vector engine");
    const auto version = download_thorvg();
    if (!version) return std::unexpected(version.error());
    return json{{"thorvg", *version}};
}

json install_model_properties() {
    // The doubled braces make an object with the key "id"; single ones would make a two-element
    // array.
    return {{"id", schema_property("string")}};
}

}  // namespace tav
