/*
 * Answers three tool calls about render jobs by passing them to the job functions and turning the
 * outcome into JSON. The handlers leave the session unnamed, so none of them reads or changes the
 * open project. Errors travel as text on the failing side of ToolResult.
 */
#include "mcp/job_tools.h"

#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "jobs/job_info_json.h"
#include "jobs/render_jobs.h"
#include "mcp/catalogue/arguments.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr std::string_view job_id_required = "id is required";

}  // namespace

ToolResult list_jobs_tool(McpSession&, const json&) {
    json jobs = json::array();
    for (const JobInfo& job : list_render_jobs())
        jobs.push_back(job_info_json(job));
    return json{{"jobs", std::move(jobs)}};
}

ToolResult job_status_tool(McpSession&, const json& args) {
    const std::optional<std::string> id = arg_string(args, "id");
    // A missing id and an id without a job give different errors.
    if (!id) return std::unexpected(std::string(job_id_required));
    const std::optional<JobInfo> job = load_render_job(*id);
    if (!job) return std::unexpected(fmt::format("No job {}.", *id));
    return job_info_json(*job);
}

ToolResult cancel_job_tool(McpSession&, const json& args) {
    std::optional<std::string> id = arg_string(args, "id");
    if (!id) return std::unexpected(std::string(job_id_required));
    if (auto asked = cancel_render_job(*id); !asked)
        return std::unexpected(std::move(asked.error()));
    // The id is moved into the answer, so nothing may read it after this.
    return json{{"cancelling", std::move(*id)}};
}

}  // namespace tav
