// Many agent sessions of one service saving one project file while someone reads it. The service
// runs in this process (listener, six workers, accept loop), so ThreadSanitizer sees its workers,
// the session table and the sessions' saves, and the sessions are reached over real HTTP.

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <latch>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/catalogue/project_reading.h"
#include "mcp/connection_channel.h"
#include "mcp/service_routes.h"
#include "mcp/service_state.h"
#include "mcp/service_worker.h"
#include "model/project_file.h"
#include "platform/tcp_socket.h"
#include "platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr int session_count_saving = 8;
constexpr int saves_per_session = 50;
constexpr int read_count = 1000;

// Tens of kilobytes of project: a save is far more than one small write.
Project shared_file_project() {
    Project project = new_project();
    project.title = "Shared";
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(i % 10) * 150.0f - 700.0f;
        const float y = static_cast<float>(i / 10) * 150.0f - 400.0f;
        project.elements.push_back(new_element(project, Drawing{"Sun"}, {x, y}));
        project.elements.push_back(new_element(
            project, Text{fmt::format("Line {} of the script", i), 40.0f, handwriting_font},
            {x, y + 60.0f}));
    }
    return project;
}

// The service's parts on a free port of 127.0.0.1, as `serve` puts them together.
class ServiceInProcess {
  public:
    ServiceInProcess() {
        auto listener = listen_loopback(0);
        EXPECT_TRUE(listener.has_value()) << listener.error();
        if (!listener) return;
        listener_ = std::move(*listener);
        state_->port = socket_port(listener_.get());
        start_service_workers(service_worker_count, channel_, state_, route_service_request);
        accept_ = std::thread([this] { accept_connections(listener_.get(), *channel_, *state_); });
    }
    // POST /shutdown ends the accept loop, which closes the channel: the workers then end too.
    ~ServiceInProcess() {
        if (!accept_.joinable()) return;
        (void)post("/shutdown", "", "");
        accept_.join();
    }
    ServiceInProcess(const ServiceInProcess&) = delete;
    ServiceInProcess& operator=(const ServiceInProcess&) = delete;

    // The status line's code, the Mcp-Session-Id header and the body; status 0 when the
    // exchange failed.
    struct Answer {
        int status = 0;
        std::string session;
        std::string body;
    };

    Answer post(std::string_view path, std::string_view session, std::string_view body) const {
        auto connection = connect_loopback(state_->port, std::chrono::seconds(5));
        if (!connection) return {};
        std::string request =
            fmt::format("POST {} HTTP/1.1\r\nContent-Length: {}\r\n", path, body.size());
        if (!session.empty()) request += fmt::format("Mcp-Session-Id: {}\r\n", session);
        request += fmt::format("\r\n{}", body);
        if (!send_all(connection->get(), request)) return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::string raw;
        std::array<char, 16384> piece;
        for (;;) {
            const Received got = receive_some(connection->get(), piece, deadline);
            if (got.end != ReceiveEnd::data) break;
            raw.append(piece.data(), got.size);
        }
        const std::size_t head_end = raw.find("\r\n\r\n");
        if (!raw.starts_with("HTTP/1.1 ") || head_end == std::string::npos) return {};
        Answer answer{std::stoi(raw.substr(9, 3)), "", raw.substr(head_end + 4)};
        constexpr std::string_view session_header = "\r\nMcp-Session-Id: ";
        if (const std::size_t at = raw.find(session_header); at < head_end) {
            const std::size_t start = at + session_header.size();
            answer.session = raw.substr(start, raw.find("\r\n", start) - start);
        }
        return answer;
    }

  private:
    std::shared_ptr<ServiceState> state_ = std::make_shared<ServiceState>();
    std::shared_ptr<ConnectionChannel> channel_ = std::make_shared<ConnectionChannel>();
    UniqueFd listener_;
    std::thread accept_;
};

std::string tool_call(int id, std::string_view name, const json& arguments) {
    return json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", name}, {"arguments", arguments}}}}
        .dump();
}

// Why an answer is not a tool's success; empty when it is one.
std::string tool_failure(const ServiceInProcess::Answer& answer) {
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
    const Project project = shared_file_project();
    const auto text = project_to_json_pretty(project);
    ASSERT_TRUE(text) << text.error();
    test::write_file(file, *text);

    const ServiceInProcess service;
    std::latch opened(session_count_saving + 1);
    std::vector<std::string> failures(session_count_saving);
    std::vector<std::thread> agents;
    for (int a = 0; a < session_count_saving; ++a) {
        agents.emplace_back([&, a] {
            const auto hello = service.post(
                "/mcp", "", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
            const auto open =
                service.post("/mcp", hello.session, tool_call(2, "open_project", {{"path", file}}));
            failures[a] = hello.session.empty() ? "no session" : tool_failure(open);
            opened.count_down();
            for (int s = 0; s < saves_per_session && failures[a].empty(); ++s) {
                failures[a] = tool_failure(service.post(
                    "/mcp", hello.session, tool_call(3 + s, "save_project", json::object())));
            }
        });
    }

    opened.arrive_and_wait();
    int whole_reads = 0;
    std::string first_fault;
    for (int read = 0; read < read_count; ++read) {
        const auto read_back = read_project_file(file.string());
        if (read_back && *read_back == project) {
            ++whole_reads;
        } else if (first_fault.empty()) {
            first_fault = read_back ? "a different project" : read_back.error();
        }
    }
    for (std::thread& agent : agents)
        agent.join();

    EXPECT_EQ(whole_reads, read_count) << first_fault;
    for (int a = 0; a < session_count_saving; ++a)
        EXPECT_EQ(failures[a], "") << "session " << a;
    EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"same.tavrodoc"});
    EXPECT_EQ(read_project_file(file.string()), project);
}

}  // namespace
}  // namespace tav
