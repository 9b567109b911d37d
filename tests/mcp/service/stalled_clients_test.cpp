// Clients of the service as a child that send a request and never read what comes back: neither
// a large reply nor an event stream stalls the service, /health or /shutdown.
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/project_file.h"
#include "process/signal_stop.h"
#include "tests/cli/program_projects.h"
#include "tests/mcp/service/service_child.h"
#include "tests/mcp/service/sizeable_project.h"
#include "tests/platform/build_slowness.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int stalled_clients = 6;  // as many as the service has workers

json stalled_call(int id, std::string_view name, json arguments) {
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"method", "tools/call"},
            {"params", {{"name", name}, {"arguments", std::move(arguments)}}}};
}

// initialize and open_project of p.tavrodoc, then `calls`.
std::string opening_batch(std::vector<json> calls) {
    json batch = {
        {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}},
        stalled_call(2, "open_project", {{"path", "p.tavrodoc"}}),
    };
    for (json& call : calls)
        batch.push_back(std::move(call));
    return batch.dump();
}

// A connection that sent `request` and never reads, with the smallest receive buffer the system
// gives, so the service's writes fill it at once.
UniqueFd never_reading(uint16_t port, std::string_view request) {
    auto connection = connect_loopback(port, 2s);
    EXPECT_TRUE(connection.has_value()) << connection.error();
    if (!connection) return {};
    const int smallest = 1;
    ::setsockopt(connection->get(), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    EXPECT_TRUE(send_all(connection->get(), request).has_value());
    return std::move(*connection);
}

// Waits until the service has written something to each connection.
void wait_for_replies(const std::vector<UniqueFd>& clients, Clock::duration limit) {
    const auto give_up = Clock::now() + limit;
    for (const UniqueFd& client : clients) {
        int waiting = 0;
        while (::ioctl(client.get(), FIONREAD, &waiting) == 0 && waiting == 0 &&
               Clock::now() < give_up)
            std::this_thread::sleep_for(20ms);
        ASSERT_GT(waiting, 0) << "no reply started";
    }
}

// GET /health, answered within `limit`: by default the 2 s the service probe waits for its answer
// (longer in a slow build), which /health's own ffmpeg run takes a good part of on two busy
// processors, and far short of a held worker's 30 s.
void expect_health_answers_at_once(uint16_t port,
                                   std::chrono::seconds limit = 2s * test::build_slowness) {
    const auto asked = Clock::now();
    const test::RawReply health =
        test::raw_exchange(port, test::http_request("GET", "/health"), limit);
    EXPECT_EQ(health.status, 200);
    EXPECT_LT(Clock::now() - asked, limit);
}

// The peak of the process's resident memory, in MiB, as /proc reports it.
long peak_memory_mib(pid_t pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// POST /shutdown answers at once and ends the process with code 0, the stalled clients still
// connected.
void expect_shutdown_ends_it(test::ServiceChild& service) {
    testing::Test::RecordProperty("peak_memory_mib",
                                  std::to_string(peak_memory_mib(service.pid())));
    const test::RawReply stopping = test::raw_exchange(
        service.port(), test::http_request("POST", "/shutdown"), 1s * test::build_slowness);
    EXPECT_EQ(stopping.body, R"({"stopping":true})");
    EXPECT_EQ(service.wait_for_exit(stop_grace + 2s), 0);
}

// Six sessions each ask for a project of 12,000 items (a reply of about 8 MB, more than the
// system's buffers hold) and never read it.
TEST(StalledClients, LargeRepliesNeverReadHoldUpNeitherHealthNorShutdown) {
    const test::TempDir temp;
    const Project project = test::sizeable_project(6'000);
    const auto text = project_to_json(project);
    ASSERT_TRUE(text) << text.error();
    test::write_file(temp.path() / "p.tavrodoc", *text);
    test::ServiceChild service(temp.path());

    const std::string request = test::http_request(
        "POST", "/mcp", {}, opening_batch({stalled_call(3, "get_project", json::object())}));
    std::vector<UniqueFd> clients;
    for (int i = 0; i < stalled_clients; ++i)
        clients.push_back(never_reading(service.port(), request));
    wait_for_replies(clients, 30s);
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(200ms);
        expect_health_answers_at_once(service.port());
    }
    expect_shutdown_ends_it(service);
}

// Six exports each stream their progress as events, and the stream's closing replies hold a large
// project, which is never read: every export call still ends, which the save after it in the same
// batch shows, and the workers held writing the replies hold up neither /health nor /shutdown.
TEST(StalledClients, EventStreamsNeverReadHoldUpNeitherTheCallsNorHealthNorShutdown) {
    const test::TempDir temp;
    test::write_project_in(temp.path(), test::still_board_project(2.0f, Shape::Wide));
    const auto large = project_to_json(test::sizeable_project(6'000));
    ASSERT_TRUE(large) << large.error();
    test::write_file(temp.path() / "large.tavrodoc", *large);
    test::ServiceChild service(temp.path());

    std::vector<UniqueFd> clients;
    for (int i = 0; i < stalled_clients; ++i) {
        json export_call = stalled_call(3, "export_video",
                                        {{"out", fmt::format("talk{}.mp4", i)}, {"quality", 360}});
        // The longest token taken.
        export_call["params"]["_meta"] = {{"progressToken", std::string(1024, 't')}};
        const json save_call =
            stalled_call(4, "save_project", {{"path", fmt::format("after{}.tavrodoc", i)}});
        clients.push_back(never_reading(
            service.port(),
            test::http_request(
                "POST", "/mcp", {"Accept: application/json, text/event-stream"},
                opening_batch({std::move(export_call), save_call,
                               stalled_call(5, "open_project", {{"path", "large.tavrodoc"}}),
                               stalled_call(6, "get_project", json::object())}))));
    }
    wait_for_replies(clients, 30s);
    // Six exports, then six readings of the large project, share the processors meanwhile, and
    // /health runs ffmpeg: on two busy processors a second can pass before it has its answer, far
    // short of a stall (a held worker would hold it for the reply's 30 s deadline).
    const auto busy_limit = 5s * test::build_slowness;
    const auto give_up = Clock::now() + 20s;
    for (int i = 0; i < stalled_clients; ++i) {
        const fs::path saved = temp.path() / fmt::format("after{}.tavrodoc", i);
        while (!fs::exists(saved) && Clock::now() < give_up) {
            expect_health_answers_at_once(service.port(), busy_limit);
            std::this_thread::sleep_for(200ms);
        }
        EXPECT_TRUE(fs::exists(saved)) << saved;
    }
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(200ms);
        expect_health_answers_at_once(service.port(), busy_limit);
    }
    expect_shutdown_ends_it(service);
}

}  // namespace
}  // namespace tav
