// The job tools over a jobs folder of the test's own, with records written straight into it.
#include "mcp/tools/job_tools.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "jobs/job_info_json.h"
#include "mcp/tools/call_tool.h"
#include "tests/jobs/jobs_world.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ToolResult call_job_tool(std::string_view tool, std::string_view args) {
    McpSession session = new_mcp_session(std::nullopt).session;
    return call_tool(session, tool, json::parse(args));
}

ToolResult job_tool_failure(std::string text) {
    return std::unexpected(std::move(text));
}

TEST(JobTools, JobStatusReadsTheRecordOfTheCleanedId) {
    const test::JobsWorld world;
    const uint64_t now = unix_now_secs().value();
    const JobInfo done = test::job_record("x", "done", now - 5, now);
    ASSERT_TRUE(save_render_job(done).has_value());
    // A running record silent for a minute reads as stopped.
    ASSERT_TRUE(save_render_job(test::job_record("old", "running", now - 90, now - 60)));

    const struct {
        std::string_view args;
        ToolResult reply;
    } cases[] = {
        {R"({"id": "x"})", job_info_json(done)},
        {R"({"id": "../x"})", job_info_json(done)},
        {R"({"id": "x/."})", job_info_json(done)},
        {R"({"id": "old"})", job_info_json(check_stale_job(*load_render_job("old")))},
        {R"({"id": "y"})", job_tool_failure("No job y.")},
        {R"({"id": "../"})", job_tool_failure("No job ../.")},
        {R"({"id": 5})", job_tool_failure("id must be text.")},
        {"{}", job_tool_failure("id is required")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call_job_tool("job_status", c.args), c.reply) << c.args;
    }
    EXPECT_EQ((*call_job_tool("job_status", R"({"id": "old"})"))["state"], "stopped");
}

TEST(JobTools, CancelJobOnlyAsksARunningJob) {
    const test::JobsWorld world;
    const uint64_t now = unix_now_secs().value();
    ASSERT_TRUE(save_render_job(test::job_record("live", "running", now, now)));
    ASSERT_TRUE(save_render_job(test::job_record("finished", "done", now - 5, now)));
    ASSERT_TRUE(save_render_job(test::job_record("silent", "running", now - 90, now - 60)));

    const struct {
        std::string_view args;
        ToolResult reply;
    } cases[] = {
        {R"({"id": "finished"})", job_tool_failure("Job finished isn't running (it's done).")},
        {R"({"id": "silent"})", job_tool_failure("Job silent isn't running (it's stopped).")},
        {R"({"id": "nope"})", job_tool_failure("No job nope.")},
        {R"({"id": null})", job_tool_failure("id must be text.")},
        {R"({"id": "./live"})", json{{"cancelling", "./live"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call_job_tool("cancel_job", c.args), c.reply) << c.args;
    }
    EXPECT_TRUE(fs::exists(world.jobs() / "live.cancel"));
    EXPECT_FALSE(fs::exists(world.jobs() / "finished.cancel"));
    EXPECT_FALSE(fs::exists(world.jobs() / "silent.cancel"));
    // Asking changes no record: the render itself ends it.
    EXPECT_EQ(load_render_job("live")->state, "running");
}

TEST(JobTools, ListJobsGivesTheRecordsNewestFirst) {
    const test::JobsWorld world;
    EXPECT_EQ(call_job_tool("list_jobs", "{}"), ToolResult(json{{"jobs", json::array()}}));

    const uint64_t now = unix_now_secs().value();
    const JobInfo older = test::job_record("older", "failed", now - 20, now - 10);
    const JobInfo newer = test::job_record("newer", "running", now - 5, now);
    ASSERT_TRUE(save_render_job(older));
    ASSERT_TRUE(save_render_job(newer));
    // Ended 8 days ago: deleted on the way.
    ASSERT_TRUE(save_render_job(test::job_record("ancient", "done", 0, now - 8 * 24 * 3600)));

    const json want = {{"jobs", {job_info_json(newer), job_info_json(older)}}};
    EXPECT_EQ(call_job_tool("list_jobs", "[1]"), ToolResult(want));
    EXPECT_FALSE(fs::exists(world.jobs() / "ancient.json"));
}

}  // namespace
}  // namespace tav
