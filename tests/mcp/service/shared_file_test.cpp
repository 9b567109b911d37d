// Many agent sessions of one service saving one project file while someone reads it. The service
// runs in this process (listener, six workers, accept loop), so ThreadSanitizer sees its workers,
// the session table and the sessions' saves; the sessions are reached over real HTTP.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <latch>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/service/service_routes.h"
#include "mcp/service/service_worker.h"
#include "model/project_file.h"
#include "model/project_text.h"
#include "tests/mcp/service/in_process_service.h"
#include "tests/mcp/service/sizeable_project.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr int session_count_saving = 8;
constexpr int saves_per_session = 50;
constexpr int file_read_count = 1000;

std::string tool_call(int id, std::string_view name, const json& arguments) {
    return json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", name}, {"arguments", arguments}}}}
        .dump();
}

// The reply's Mcp-Session-Id; empty when it has none.
std::string session_of(const test::RawReply& reply) {
    constexpr std::string_view name = "Mcp-Session-Id: ";
    for (const std::string& header : reply.headers) {
        if (header.starts_with(name)) return header.substr(name.size());
    }
    return "";
}

// A POST /mcp of `body` on `session` ("": none).
test::RawReply post_mcp(const test::InProcessService& service, const std::string& session,
                        std::string_view body) {
    std::vector<std::string> headers;
    if (!session.empty()) headers.push_back("Mcp-Session-Id: " + session);
    return test::raw_exchange(service.port(), test::http_request("POST", "/mcp", headers, body),
                              std::chrono::minutes(2));
}

// Why a reply is not a tool's success; empty when it is one.
std::string tool_failure(const test::RawReply& answer) {
    const json reply = json::parse(answer.body, nullptr, false);
    if (answer.status == 200 && reply.is_object() &&
        !reply.value(json::json_pointer("/result/isError"), true)) {
        return "";
    }
    return fmt::format("{} {}", answer.status, answer.body);
}

// Eight sessions of one service open the same file and save it 50 times each, while it is read
// 1,000 times: every save goes through a file of its own renamed over the project, so each read
// finds the whole project, every save succeeds, and no temporary file is left beside it.
TEST(ServiceSharedFileThreads, EveryReadFindsAWholeProjectAndNoTemporaryFileIsLeft) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "same.tavrodoc";
    const Project project = test::sizeable_project();
    const auto text = project_to_json_pretty(project);
    ASSERT_TRUE(text) << text.error();
    test::write_file(file, *text);

    const test::InProcessService service(service_worker_count, route_service_request);
    std::latch opened(session_count_saving + 1);
    std::vector<std::string> failures(session_count_saving);
    std::vector<std::thread> agents;
    for (int a = 0; a < session_count_saving; ++a) {
        agents.emplace_back([&, a] {
            const std::string session = session_of(post_mcp(
                service, "", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
            failures[a] =
                session.empty()
                    ? "no session"
                    : tool_failure(post_mcp(service, session,
                                            tool_call(2, "open_project", {{"path", file}})));
            opened.count_down();
            for (int s = 0; s < saves_per_session && failures[a].empty(); ++s) {
                failures[a] = tool_failure(
                    post_mcp(service, session, tool_call(3 + s, "save_project", json::object())));
            }
        });
    }

    opened.arrive_and_wait();
    int whole_reads = 0;
    std::string first_fault;
    for (int read = 0; read < file_read_count; ++read) {
        const auto read_back = read_project_file(file.string());
        if (read_back && read_back->project == project) {
            ++whole_reads;
        } else if (first_fault.empty()) {
            first_fault = read_back ? "a different project" : read_back.error();
        }
    }
    for (std::thread& agent : agents)
        agent.join();

    EXPECT_EQ(whole_reads, file_read_count) << first_fault;
    for (int a = 0; a < session_count_saving; ++a)
        EXPECT_EQ(failures[a], "") << "session " << a;
    EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"same.tavrodoc"});
    const auto last = read_project_file(file);
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(last->project, project);
}

}  // namespace
}  // namespace tav
