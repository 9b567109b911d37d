/*
 * Lets an agent list, look up and cancel render jobs. The tools ignore the session, since jobs are
 * found by id through the render job functions and not through the open project.
 */
#include "mcp/tools/job_tools.h"

#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "jobs/job_info_json.h"
#include "jobs/render_jobs.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/schema_property_p.h"

namespace tav {

using nlohmann::json;

ToolResult list_jobs_tool(McpSession&, const json&) {
    // Starts as an empty array, because a default json would be answered as null when there are no
    // jobs.
    json jobs = json::array();
    for (const JobInfo& job : list_render_jobs())
        jobs.push_back(job_info_json(job));
    return json{{"jobs", std::move(jobs)}};
}

ToolResult job_status_tool(McpSession&, const json& args) {
    const std::string id = required_text(args, "id");
    const std::optional<JobInfo> job = load_render_job(id);
    if (!job) return std::unexpected(fmt::format("No job {}.", id));
    return job_info_json(*job);
}

ToolResult cancel_job_tool(McpSession&, const json& args) {
    std::string id = required_text(args, "id");
    // The id is moved into the answer only after this call has used it. A refusal is returned in
    // cancel_render_job's own words.
    if (auto asked = cancel_render_job(id); !asked)
        return std::unexpected(std::move(asked.error()));
    return json{{"cancelling", std::move(id)}};
}

json job_status_properties() {
    return {{"id", schema_property("string")}};
}

json cancel_job_properties() {
    return {{"id", schema_property("string")}};
}

}  // namespace tav
