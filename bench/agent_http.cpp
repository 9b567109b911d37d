// Many agents at once on the local service. `tavrolin serve --port 0` runs with its home and data
// folders in a private folder on a memory file system. 50 client threads each initialize a session
// of their own over raw HTTP/1.1 (one connection a request, as the service answers), add 10 texts,
// then make 200 calls cycling update_element, get_project and ping (10,000 calls), and end their
// session with DELETE /mcp; a second identical round follows. Every reply is checked: any failed
// or malformed one ends the bench with exit code 1. After each round it prints calls per second,
// p50 and p99 of the 10,000 calls, and the service's VmRSS and VmHWM; last the service's RSS after
// round 2 over its RSS after round 1: the same load again must not grow its memory.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "agent_driver.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"
#include "platform/tcp_socket.h"

namespace agent_http_bench {
namespace {

using namespace tav;
using namespace tav::bench;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int client_count = 50;
constexpr int texts_per_client = 10;
constexpr int calls_per_client = 200;
constexpr int round_count = 2;
constexpr auto connect_limit = std::chrono::seconds(10);
constexpr std::string_view ready_words = "Tavrolin service ready at http://127.0.0.1:";

// One HTTP answer: the status, the session header when there is one, and the body.
struct HttpAnswer {
    int status = 0;
    std::string session;
    std::string body;
};

// The value of header `name` (lower case) in a header block, or nothing.
std::optional<std::string_view> header_value(std::string_view head, std::string_view name) {
    std::size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", start + 2);
        const std::string_view line = head.substr(start + 2, end - (start + 2));
        const std::size_t colon = line.find(':');
        if (colon == name.size() &&
            std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            while (!value.empty() && value.back() == ' ')
                value.remove_suffix(1);
            return value;
        }
        start = end;
    }
    return std::nullopt;
}

// One request on a connection of its own, read until the service closes it. Nothing, with the
// reason on standard error, when the exchange fails or the answer is not HTTP with a whole body.
std::optional<HttpAnswer> exchange(uint16_t port, std::string_view method, std::string_view session,
                                   std::string_view body, std::string_view path = "/mcp") {
    auto connection = connect_loopback(port, connect_limit);
    if (!connection) {
        fmt::print(stderr, "Couldn't connect to the service: {}\n", connection.error());
        return std::nullopt;
    }
    std::string request = fmt::format(
        "{} {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
        "Content-Length: {}\r\n",
        method, path, port, body.size());
    if (!session.empty()) request += fmt::format("Mcp-Session-Id: {}\r\n", session);
    request += "\r\n";
    request += body;
    if (!send_all(connection->get(), request)) {
        fmt::print(stderr, "Couldn't send a request to the service.\n");
        return std::nullopt;
    }
    const auto deadline = Clock::now() + agent_reply_limit;
    std::string answer;
    if (receive_until_closed(connection->get(), answer, deadline) != ReceiveEnd::closed) {
        fmt::print(stderr, "The service's answer to {} didn't come whole.\n", method);
        return std::nullopt;
    }
    const std::size_t head_end = answer.find("\r\n\r\n");
    HttpAnswer reply;
    const std::string_view head = std::string_view(answer).substr(0, head_end);
    const auto length = header_value(head, "content-length");
    std::size_t body_size = 0;
    if (head_end == std::string::npos || !head.starts_with("HTTP/1.1 ") || head.size() < 12 ||
        std::from_chars(head.data() + 9, head.data() + 12, reply.status).ec != std::errc() ||
        !length ||
        std::from_chars(length->data(), length->data() + length->size(), body_size).ec !=
            std::errc() ||
        answer.size() - head_end - 4 != body_size) {
        fmt::print(stderr, "The service's answer to {} isn't whole HTTP: {}\n", method,
                   answer.substr(0, 200));
        return std::nullopt;
    }
    reply.session = std::string(header_value(head, "mcp-session-id").value_or(""));
    reply.body = answer.substr(head_end + 4);
    return reply;
}

// One agent's session: its id and its next request id.
struct Agent {
    uint16_t port = 0;
    std::string session;
    int next_id = 1;
};

// One JSON-RPC request; its reply when it is a 200 answer carrying a result for this id.
std::optional<json> rpc(Agent& agent, std::string_view method, json params) {
    const int id = agent.next_id++;
    const std::string body =
        json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}
            .dump();
    const auto answer = exchange(agent.port, "POST", agent.session, body);
    if (!answer) return std::nullopt;
    json message = json::parse(answer->body, nullptr, false);
    if (answer->status != 200 || !message.is_object() || message.value("id", 0) != id ||
        !message.contains("result")) {
        fmt::print(stderr, "{} got {} {}\n", method, answer->status, answer->body);
        return std::nullopt;
    }
    if (agent.session.empty()) agent.session = answer->session;
    if (answer->session != agent.session) {
        fmt::print(stderr, "{} came back on session '{}' instead of '{}'.\n", method,
                   answer->session, agent.session);
        return std::nullopt;
    }
    return message;
}

bool tool(Agent& agent, std::string_view name, json args) {
    const auto reply = rpc(agent, "tools/call", {{"name", name}, {"arguments", std::move(args)}});
    if (!reply) return false;
    if (tool_failed(*reply)) {
        fmt::print(stderr, "{} failed: {}\n", name, tool_text(*reply));
        return false;
    }
    return true;
}

// A new session with 10 texts, as an MCP client opens one.
std::optional<Agent> open_agent(uint16_t port, int client) {
    Agent agent{port, {}, 1};
    const auto hello = rpc(agent, "initialize",
                           {{"protocolVersion", "2025-06-18"},
                            {"capabilities", json::object()},
                            {"clientInfo", {{"name", "agent_http"}, {"version", "1.0.0"}}}});
    if (!hello || agent.session.size() < 20) return std::nullopt;
    const auto noted = exchange(port, "POST", agent.session,
                                R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    if (!noted || noted->status != 202) return std::nullopt;
    for (int i = 0; i < texts_per_client; ++i) {
        if (!tool(agent, "add_text",
                  {{"text", fmt::format("Agent {} point {}", client, i)},
                   {"x", -800 + 160 * i},
                   {"y", 0}})) {
            return std::nullopt;
        }
    }
    return agent;
}

// The call numbered `i` of the cycle, timed; nothing when it failed.
std::optional<double> cycle_call(Agent& agent, int i) {
    const auto start = Clock::now();
    bool done = false;
    switch (i % 3) {
        case 0:
            done = tool(agent, "update_element", {{"index", (i / 3) % texts_per_client}, {"x", i}});
            break;
        case 1:
            done = tool(agent, "get_project", json::object());
            break;
        default:
            done = rpc(agent, "ping", json::object()).has_value();
            break;
    }
    if (!done) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct RoundResult {
    double calls_per_sec = 0.0;
    std::vector<double> ms;
};

// One round: every client opens its session, all start their 200 calls together, and each ends
// its session. The calls' wall time is from that common start to the last call's reply.
std::optional<RoundResult> run_round(uint16_t port) {
    std::vector<std::vector<double>> times(client_count);
    std::atomic<bool> failed{false};
    std::atomic<Clock::rep> last_end{0};
    Clock::time_point start;
    std::barrier ready(client_count, [&]() noexcept { start = Clock::now(); });
    std::vector<std::thread> clients;
    for (int c = 0; c < client_count; ++c) {
        clients.emplace_back([&, c] {
            std::optional<Agent> agent = open_agent(port, c);
            if (!agent) failed = true;
            ready.arrive_and_wait();
            if (!agent) return;
            for (int i = 0; i < calls_per_client && !failed; ++i) {
                const auto ms = cycle_call(*agent, i);
                if (!ms) {
                    failed = true;
                    return;
                }
                times[c].push_back(*ms);
            }
            const Clock::rep end = Clock::now().time_since_epoch().count();
            Clock::rep seen = last_end.load();
            while (seen < end && !last_end.compare_exchange_weak(seen, end)) {
            }
            const auto ended = exchange(port, "DELETE", agent->session, "");
            if (!ended || ended->status != 204) failed = true;
        });
    }
    for (std::thread& client : clients)
        client.join();
    if (failed) return std::nullopt;
    RoundResult result;
    for (const auto& client : times)
        result.ms.insert(result.ms.end(), client.begin(), client.end());
    const double secs =
        std::chrono::duration<double>(Clock::time_point(Clock::duration(last_end.load())) - start)
            .count();
    result.calls_per_sec = static_cast<double>(result.ms.size()) / secs;
    return result;
}

// The service's VmRSS and VmHWM in KiB, from /proc.
std::pair<long, long> service_memory_kib(pid_t pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    long rss = 0;
    long hwm = 0;
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") status >> rss;
        if (word == "VmHWM:") status >> hwm;
    }
    return {rss, hwm};
}

// The service, its port, and what it said on standard error besides its ready line: a thread
// keeps reading that after the ready line, so the service never blocks on a full pipe.
struct Service {
    LineServer server;  // `replies` is the service's standard error
    uint16_t port = 0;
    std::thread reader;
    std::string said;
};

std::unique_ptr<Service> start_service(const fs::path& folder) {
    auto child =
        ChildProcess::start({.args = {TAV_PROGRAM, "serve", "--port", "0"},
                             .output = ChildStdout::discarded,
                             .errors = ChildErrors::handed,
                             .working_dir = folder,
                             .extra_env = {{"HOME", (folder / "home").string()},
                                           {"XDG_DATA_HOME", (folder / "data").string()},
                                           {"XDG_CACHE_HOME", (folder / "cache").string()},
                                           {"XDG_CONFIG_HOME", (folder / "config").string()}},
                             .name = "tavrolin serve"});
    if (!child) {
        fmt::print(stderr, "{}\n", child.error());
        return nullptr;
    }
    UniqueFd errors = child->take_error_pipe();
    auto service = std::make_unique<Service>(Service{
        LineServer{"tavrolin serve", std::move(*child), std::move(errors), {}, 1}, 0, {}, {}});
    while (const std::optional<std::string> line = read_line(service->server)) {
        if (line->starts_with(ready_words)) {
            unsigned port = 0;
            std::from_chars(line->data() + ready_words.size(), line->data() + line->size(), port);
            service->port = static_cast<uint16_t>(port);
            break;
        }
        service->said += *line + "\n";
    }
    service->reader = std::thread([&said = service->said, &server = service->server] {
        said += server.pending;
        std::array<char, 4096> piece;
        for (;;) {
            const ssize_t got = read(server.replies.get(), piece.data(), piece.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;
            said.append(piece.data(), static_cast<std::size_t>(got));
        }
    });
    if (service->port == 0) fmt::print(stderr, "tavrolin serve didn't say it was ready.\n");
    return service;
}

// POST /shutdown, read to its answer, then up to 10 s for the service to end; what it said on
// standard error is printed. True when it ended with code 0. The service serves only a program it
// can name by its socket, so a client that hung up before its connection was taken is closed
// unanswered and the service runs on: as every client, this one waits for the answer.
bool stop_service(Service& service) {
    bool asked = false;
    if (service.port != 0) {
        const auto answer = exchange(service.port, "POST", "", "", "/shutdown");
        asked = answer && answer->status == 200;
        if (answer && !asked)
            fmt::print(stderr, "POST /shutdown got {} {}\n", answer->status, answer->body);
    }
    ChildProcess& child = service.server.child;
    const auto ended =
        child.wait_until({.at = Clock::now() + std::chrono::seconds(asked ? 10 : 0)});
    const bool clean = ended && *ended && (*ended)->exit_code == 0;
    if (!ended || !*ended) (void)child.kill();
    service.reader.join();
    if (!service.said.empty()) fmt::print(stderr, "tavrolin serve said:\n{}", service.said);
    if (!clean) {
        const std::string how = !ended             ? ended.error()
                                : !*ended          ? std::string("still running after 10 s")
                                : (*ended)->signal ? fmt::format("signal {}", (*ended)->signal)
                                                   : fmt::format("code {}", (*ended)->exit_code);
        fmt::print(stderr, "tavrolin serve didn't end with code 0 on POST /shutdown ({}).\n", how);
    }
    return clean;
}

int run_bench(const fs::path& folder) {
    const std::unique_ptr<Service> service = start_service(folder);
    if (!service) return 1;
    std::vector<std::pair<RoundResult, std::pair<long, long>>> rounds;
    if (service->port != 0) {
        for (int round = 0; round < round_count; ++round) {
            auto result = run_round(service->port);
            if (!result) break;
            rounds.emplace_back(std::move(*result),
                                service_memory_kib(service->server.child.pid()));
        }
    }
    const bool stopped = stop_service(*service);
    if (rounds.size() != round_count || !stopped) return 1;

    fmt::print("{} agents on tavrolin serve, each {} texts and {} calls a round, in {}\n",
               client_count, texts_per_client, calls_per_client, folder.string());
    fmt::print("{:<8} {:>10} {:>8} {:>8} {:>10} {:>10}\n", "", "calls/s", "p50 ms", "p99 ms",
               "VmRSS MiB", "VmHWM MiB");
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const auto& [result, memory] = rounds[r];
        fmt::print("round {:<2} {:>10.1f} {:>8.3f} {:>8.3f} {:>10.1f} {:>10.1f}\n", r + 1,
                   result.calls_per_sec, percentile(result.ms, 50), percentile(result.ms, 99),
                   static_cast<double>(memory.first) / 1024.0,
                   static_cast<double>(memory.second) / 1024.0);
    }
    const double ratio =
        static_cast<double>(rounds[1].second.first) / static_cast<double>(rounds[0].second.first);
    fmt::print("agent_http: {:.2f} (goal: at most 1.05)\n", ratio);
    return 0;
}

}  // namespace

int main(int, char**) {
    return run_in_memory_folder(run_bench);
}

}  // namespace agent_http_bench
