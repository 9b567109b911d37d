#pragma once

// What the agent benchmarks share: the 200-item project, a private folder on the memory file
// system, and a driver that sends raw JSON-RPC lines to an MCP server over its standard input and
// times each reply.

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "bench_run.h"
#include "cards/card_kinds.h"
#include "library/drawing_library.h"
#include "model/project.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"

namespace tav::bench {

inline constexpr auto agent_reply_limit = std::chrono::seconds(60);

// 200 items, every ten of them four drawings, four texts in four families (the pen's own
// included), a picture and a card, on a 20 × 10 grid.
inline Project agent_bench_project(std::string title) {
    Project project = new_project();
    project.title = std::move(title);
    const std::span<const LibraryItem> drawings = drawing_library();
    const std::array<std::string_view, 4> families = {handwriting_font, "Caveat", "Inter",
                                                      "Poppins"};
    const std::optional<Card> chart = new_card("chart");
    for (int i = 0; i < 200; ++i) {
        const Vec2 pos{static_cast<float>(i % 20) * 90.0f - 860.0f,
                       static_cast<float>(i / 20) * 100.0f - 450.0f};
        const int slot = i % 10;
        Kind kind;
        if (slot < 4) {
            kind =
                Drawing{std::string(drawings[static_cast<std::size_t>(i) % drawings.size()].name)};
        } else if (slot < 8) {
            kind = Text{fmt::format("Point {} of the talk", i), 48.0f,
                        std::string(families[static_cast<std::size_t>(i) % families.size()])};
        } else if (slot == 8) {
            kind = Image{fmt::format("pictures/photo-{}.png", i), 640.0f, 480.0f};
        } else {
            kind = Web{.card = chart.value_or(Card{"chart"}), .w = 800.0f, .h = 450.0f};
        }
        project.elements.push_back(new_element(project, std::move(kind), pos));
    }
    return project;
}

// A private folder on the memory file system (/dev/shm), else under the temporary folder, so the
// disk stays out of the figures.
inline std::optional<std::filesystem::path> make_memory_folder() {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) {
        std::string folder = "/dev/shm/tav-bench-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr) return folder;
    }
    return make_bench_folder();
}

// Runs the bench in a fresh memory folder and removes the folder after; 1 when none can be made.
inline int run_in_memory_folder(int (*bench)(const std::filesystem::path&)) {
    const std::optional<std::filesystem::path> folder = make_memory_folder();
    if (!folder) return 1;
    const int code = bench(*folder);
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    return code;
}

// A JSON-RPC server run beside us: requests go to its standard input, one line each, and its
// replies come back one line each through a pipe of ours on its standard output.
struct LineServer {
    std::string name;
    ChildProcess child;
    UniqueFd replies;
    std::string pending;  // read past the last whole line
    int next_id = 1;
};

inline std::optional<LineServer> start_server(std::string name, std::vector<std::string> args,
                                              const std::filesystem::path& folder) {
    auto pipe = open_pipe();
    if (!pipe) {
        fmt::print(stderr, "Couldn't make a pipe for {}.\n", name);
        return std::nullopt;
    }
    auto child = ChildProcess::start({.args = std::move(args),
                                      .input = ChildInput::pipe,
                                      .output = ChildStdout::to_fd,
                                      .errors = ChildErrors::tail,
                                      .working_dir = folder,
                                      .output_fd = pipe->write.get(),
                                      .name = name});
    if (!child) {
        fmt::print(stderr, "{}\n", child.error());
        return std::nullopt;
    }
    pipe->write.reset();  // the child alone holds it: its end reads as the end of the pipe
    return LineServer{std::move(name), std::move(*child), std::move(pipe->read), {}, 1};
}

// The next whole line from the server, or nothing when it ended or took longer than the limit.
inline std::optional<std::string> read_line(LineServer& server) {
    const auto give_up = Clock::now() + agent_reply_limit;
    for (;;) {
        if (const auto end = server.pending.find('\n'); end != std::string::npos) {
            std::string line = server.pending.substr(0, end);
            server.pending.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
        pollfd ready{.fd = server.replies.get(), .events = POLLIN, .revents = 0};
        const int polled = poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char chunk[65536];
        const ssize_t got = read(server.replies.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        server.pending.append(chunk, static_cast<std::size_t>(got));
    }
}

struct Reply {
    nlohmann::json message;
    double ms = 0.0;  // from sending the request to reading its reply's last byte
};

// Sends one request and waits for the reply with its id; notifications on the way are skipped.
inline std::optional<Reply> request(LineServer& server, std::string_view method,
                                    nlohmann::json params) {
    const int id = server.next_id++;
    const std::string line =
        nlohmann::json{
            {"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}
            .dump() +
        "\n";
    const auto start = Clock::now();
    if (!server.child.write_input(std::as_bytes(std::span(line)))) {
        fmt::print(stderr, "{} stopped reading its input.\n", server.name);
        return std::nullopt;
    }
    for (;;) {
        const std::optional<std::string> text = read_line(server);
        const auto read_at = Clock::now();  // parsing a long reply here is the driver's own time
        if (!text) {
            fmt::print(stderr, "{} gave no reply to {}.\n", server.name, method);
            return std::nullopt;
        }
        nlohmann::json message = nlohmann::json::parse(*text, nullptr, false);
        if (message.is_object() && message.contains("id") && message["id"] == id) {
            return Reply{std::move(message),
                         std::chrono::duration<double, std::milli>(read_at - start).count()};
        }
    }
}

inline void notify(LineServer& server, std::string_view method) {
    const std::string line = nlohmann::json{{"jsonrpc", "2.0"}, {"method", method}}.dump() + "\n";
    (void)server.child.write_input(std::as_bytes(std::span(line)));
}

// The MCP handshake, the client named `client`.
inline bool initialize(LineServer& server, std::string_view client) {
    const auto reply = request(server, "initialize",
                               {{"protocolVersion", "2025-06-18"},
                                {"capabilities", nlohmann::json::object()},
                                {"clientInfo", {{"name", client}, {"version", "1.0.0"}}}});
    if (!reply || !reply->message.contains("result")) return false;
    notify(server, "notifications/initialized");
    return true;
}

// A tool reply's first text, or the whole message when it has none.
inline std::string tool_text(const nlohmann::json& message) {
    const nlohmann::json* content =
        message.contains("result") ? &message["result"]["content"] : nullptr;
    if (content == nullptr || !content->is_array() || content->empty()) return message.dump();
    return (*content)[0].value("text", "");
}

inline bool tool_failed(const nlohmann::json& message) {
    return !message.contains("result") || message["result"].value("isError", false);
}

// A tools/call whose reply must be a success; nothing, with the reason on standard error, when
// it is not.
inline std::optional<Reply> call_tool(LineServer& server, std::string_view tool,
                                      nlohmann::json args) {
    auto reply = request(server, "tools/call", {{"name", tool}, {"arguments", std::move(args)}});
    if (!reply) return std::nullopt;
    if (tool_failed(reply->message)) {
        fmt::print(stderr, "{}'s {} failed: {}\n", server.name, tool, tool_text(reply->message));
        return std::nullopt;
    }
    return reply;
}

// The milliseconds of a tools/call whose reply must be a success.
inline std::optional<double> call_tool_ms(LineServer& server, std::string_view tool,
                                          nlohmann::json args) {
    const auto reply = call_tool(server, tool, std::move(args));
    if (!reply) return std::nullopt;
    return reply->ms;
}

// Closes the server's input and waits up to 10 s for it to end; what it said on standard error
// is printed.
inline void stop_server(LineServer& server) {
    server.child.close_input();
    const auto ended = server.child.wait_until({.at = Clock::now() + std::chrono::seconds(10)});
    if (!ended || !*ended) (void)server.child.terminate(std::chrono::seconds(2));
    const std::string errors = server.child.take_output().error_tail;
    if (!errors.empty()) fmt::print(stderr, "{} said:\n{}", server.name, errors);
}

inline double percentile(std::vector<double> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<std::size_t>(percent) / 100];
}

// One timed call's milliseconds over the rounds.
struct Series {
    std::string name;
    std::vector<double> ms;
};

inline void print_percentiles(std::span<const Series> series) {
    fmt::print("{:<16} {:>8} {:>8}\n", "", "p50 ms", "p90 ms");
    for (const Series& s : series) {
        fmt::print("{:<16} {:>8.3f} {:>8.3f}\n", s.name, percentile(s.ms, 50),
                   percentile(s.ms, 90));
    }
}

}  // namespace tav::bench
