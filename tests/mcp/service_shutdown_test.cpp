// The agents' service shut down while a call exports: the call ends as a cancel ends it.
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process/signal_stop.h"
#include "tests/cli/program_projects.h"
#include "tests/cli/stuck_tools.h"
#include "tests/mcp/service_child.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// initialize, open_project and an in-call export_video to talk.mp4.
std::string exporting_batch() {
    const json batch = {
        {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}},
        {{"jsonrpc", "2.0"},
         {"id", 2},
         {"method", "tools/call"},
         {"params", {{"name", "open_project"}, {"arguments", {{"path", "p.tavrodoc"}}}}}},
        {{"jsonrpc", "2.0"},
         {"id", 3},
         {"method", "tools/call"},
         {"params",
          {{"name", "export_video"}, {"arguments", {{"out", "talk.mp4"}, {"quality", 360}}}}}},
    };
    return batch.dump();
}

// ffmpeg ends, no temporary stays beside the output, the earlier output stays as it was, and the
// service ends well before the grace would have run out.
TEST(ServiceShutdown, CancelsAnExportInACallAndLeavesNothingOfIt) {
    const test::TempDir temp;
    const fs::path& folder = temp.path();
    const fs::path tools = folder / "tools";
    fs::create_directories(tools);
    test::write_file(tools / "ffmpeg", test::stuck_ffmpeg);
    fs::permissions(tools / "ffmpeg", fs::perms(0755));
    test::write_project_in(folder, test::still_board_project(60.0f, Shape::Wide));
    const fs::path output = folder / "talk.mp4";
    test::write_file(output, "the earlier output");

    std::optional<test::ServiceChild> service;
    service.emplace(folder, std::vector<std::pair<std::string, std::string>>{
                                {"PATH", tools.string() + ":" + std::getenv("PATH")}});
    const uint16_t port = service->port();
    std::future<test::RawReply> exporting = std::async(std::launch::async, [port] {
        return test::raw_exchange(port, test::http_request("POST", "/mcp", {}, exporting_batch()),
                                  std::chrono::seconds(60));
    });
    const pid_t ffmpeg = test::pid_in(tools / "ffmpeg.pid");
    ASSERT_FALSE(test::hidden_files(folder).empty()) << "the export writes beside its output";

    const auto asked = Clock::now();
    EXPECT_EQ(service->stop(stop_grace + std::chrono::seconds(10)), 0);
    EXPECT_LT(Clock::now() - asked, stop_grace);
    service.reset();
    exporting.wait();

    test::expect_group_ended(ffmpeg);
    EXPECT_EQ(test::hidden_files(folder), std::vector<std::string>());
    EXPECT_EQ(test::read_file(output), "the earlier output");
}

}  // namespace
}  // namespace tav
