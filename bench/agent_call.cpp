// One agent call against the obvious script. A 200-item project (80 drawings, 80 texts in four
// families, the pen's own included, 20 pictures, 20 cards) lies twice in a private folder on a
// memory file system (/dev/shm, else the temporary folder), so the disk stays out of the figure.
// `tavrolin --mcp` serves one copy; the other is held by agent_call_peer.mjs, an MCP server on the
// official SDK whose one tool sets item 100's x and writes the project whole. One driver sends raw
// JSON-RPC lines to both: after 20 warm-ups, 200 interleaved rounds of ping, get_project and
// update_element {index: 100, x: i} to the program, and the peer's edit. Until update_element is
// built, save_project is the program's changing call, and the output says so. It prints p50 and
// p90 of each, for information the p50 of a bare durable write of the same bytes on the data
// folder's disk, and last p50(changing call) / p50(peer's edit): the program's whole call, with
// its rollback copy, against the script doing the same edit.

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
#include "model/project_file.h"
#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace {

using namespace tav;
using bench::Clock;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int warm_ups = 20;
constexpr int rounds = 200;
constexpr int bare_writes = 50;
constexpr int edited_item = 100;
constexpr auto reply_limit = std::chrono::seconds(60);

// Every ten items: four drawings, four texts, a picture and a card.
Project bench_project() {
    Project project = new_project();
    project.title = "Agent call";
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

// A JSON-RPC server run beside us: requests go to its standard input, one line each, and its
// replies come back one line each through a pipe of ours on its standard output.
struct LineServer {
    std::string name;
    ChildProcess child;
    UniqueFd replies;
    std::string pending;  // read past the last whole line
    int next_id = 1;
};

std::optional<LineServer> start_server(std::string name, std::vector<std::string> args,
                                       const fs::path& folder) {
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
std::optional<std::string> read_line(LineServer& server) {
    const auto give_up = Clock::now() + reply_limit;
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
    json message;
    double ms = 0.0;  // from sending the request to reading its reply
};

// Sends one request and waits for the reply with its id; notifications on the way are skipped.
std::optional<Reply> request(LineServer& server, std::string_view method, json params) {
    const int id = server.next_id++;
    const std::string line =
        json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}
            .dump() +
        "\n";
    const auto start = Clock::now();
    if (!server.child.write_input(std::as_bytes(std::span(line)))) {
        fmt::print(stderr, "{} stopped reading its input.\n", server.name);
        return std::nullopt;
    }
    for (;;) {
        const std::optional<std::string> text = read_line(server);
        if (!text) {
            fmt::print(stderr, "{} gave no reply to {}.\n", server.name, method);
            return std::nullopt;
        }
        json message = json::parse(*text, nullptr, false);
        if (message.is_object() && message.contains("id") && message["id"] == id) {
            return Reply{std::move(message),
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
        }
    }
}

void notify(LineServer& server, std::string_view method) {
    const std::string line = json{{"jsonrpc", "2.0"}, {"method", method}}.dump() + "\n";
    (void)server.child.write_input(std::as_bytes(std::span(line)));
}

bool initialize(LineServer& server) {
    const auto reply = request(server, "initialize",
                               {{"protocolVersion", "2025-06-18"},
                                {"capabilities", json::object()},
                                {"clientInfo", {{"name", "agent_call"}, {"version", "1.0.0"}}}});
    if (!reply || !reply->message.contains("result")) return false;
    notify(server, "notifications/initialized");
    return true;
}

std::string tool_text(const json& message) {
    const json* content = message.contains("result") ? &message["result"]["content"] : nullptr;
    if (content == nullptr || !content->is_array() || content->empty()) return message.dump();
    return (*content)[0].value("text", "");
}

bool tool_failed(const json& message) {
    return !message.contains("result") || message["result"].value("isError", false);
}

// A tools/call whose reply must be a success; its milliseconds.
std::optional<double> call_tool_ms(LineServer& server, std::string_view tool, json args) {
    const auto reply =
        request(server, "tools/call", {{"name", tool}, {"arguments", std::move(args)}});
    if (!reply) return std::nullopt;
    if (tool_failed(reply->message)) {
        fmt::print(stderr, "{}'s {} failed: {}\n", server.name, tool, tool_text(reply->message));
        return std::nullopt;
    }
    return reply->ms;
}

void stop_server(LineServer& server) {
    server.child.close_input();
    const auto ended = server.child.wait_until({.at = Clock::now() + std::chrono::seconds(10)});
    if (!ended || !*ended) (void)server.child.terminate(std::chrono::seconds(2));
    const std::string errors = server.child.take_output().error_tail;
    if (!errors.empty()) fmt::print(stderr, "{} said:\n{}", server.name, errors);
}

double percentile(std::vector<double> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<std::size_t>(percent) / 100];
}

// A private folder on the memory file system, else under the temporary folder.
std::optional<fs::path> make_memory_folder() {
    std::error_code ignored;
    if (fs::is_directory("/dev/shm", ignored)) {
        std::string folder = "/dev/shm/tav-bench-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr) return folder;
    }
    return bench::make_bench_folder();
}

// The p50 milliseconds of a whole-file write of `bytes` (temporary file, sync, rename, folder
// sync) in a folder of its own under the data folder, which is removed afterwards.
std::optional<double> bare_durable_write_ms(const std::string& bytes) {
    const fs::path data = data_home_dir();
    if (!ensure_private_dir(data)) return std::nullopt;
    std::string pattern = (data / "bench-agent-call-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    const fs::path folder = pattern;
    std::vector<double> times;
    for (int i = 0; i < bare_writes; ++i) {
        const auto start = Clock::now();
        if (!write_file_atomic(folder / "p.tavrodoc", bytes)) break;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (times.size() != bare_writes) return std::nullopt;
    return percentile(times, 50);
}

struct Series {
    std::string name;
    std::vector<double> ms;
};

int run_bench(const fs::path& folder) {
    const auto text = project_to_json_pretty(bench_project());
    if (!text) {
        fmt::print(stderr, "{}\n", text.error());
        return 1;
    }
    const fs::path ours = folder / "p.tavrodoc";
    const fs::path peers = folder / "peer.tavrodoc";
    if (!write_file_atomic(ours, *text) || !write_file_atomic(peers, *text)) {
        fmt::print(stderr, "Couldn't write the project into {}.\n", folder.string());
        return 1;
    }

    const fs::path source = TAV_SOURCE_DIR;
    auto program = start_server("tavrolin", {TAV_PROGRAM, "--mcp", ours.string()}, folder);
    auto peer = start_server("the peer",
                             {"node", (source / "bench/agent_call_peer.mjs").string(),
                              (source / "tests/mcp/sdk").string(), peers.string()},
                             folder);
    if (!program || !peer) return 1;
    // Both are stopped before anything is printed; what they said on standard error comes first.
    const auto measure = [&]() -> std::optional<std::pair<std::string, std::vector<Series>>> {
        if (!initialize(*program) || !initialize(*peer)) {
            fmt::print(stderr,
                       "A server didn't answer initialize (the peer needs the SDK: "
                       "tools/install-packages).\n");
            return std::nullopt;
        }
        // The program's changing call: update_element once it is built, save_project until then.
        std::string changing = "update_element";
        const auto probe =
            request(*program, "tools/call",
                    {{"name", changing}, {"arguments", {{"index", edited_item}, {"x", 0}}}});
        if (!probe) return std::nullopt;
        if (tool_failed(probe->message) &&
            tool_text(probe->message).find("isn't built yet") != std::string::npos) {
            changing = "save_project";
        }
        std::vector<Series> series = {
            {"ping", {}}, {"get_project", {}}, {changing, {}}, {"peer's edit", {}}};
        for (int round = -warm_ups; round < rounds; ++round) {
            const json args = changing == "update_element"
                                  ? json{{"index", edited_item}, {"x", round}}
                                  : json::object();
            const auto ping = request(*program, "ping", json::object());
            const auto got = call_tool_ms(*program, "get_project", json::object());
            const auto changed = call_tool_ms(*program, changing, args);
            const auto edited = call_tool_ms(*peer, "set_x", {{"x", round}});
            if (!ping || !got || !changed || !edited) return std::nullopt;
            if (round < 0) continue;
            series[0].ms.push_back(ping->ms);
            series[1].ms.push_back(*got);
            series[2].ms.push_back(*changed);
            series[3].ms.push_back(*edited);
        }
        return std::pair{changing, std::move(series)};
    };
    const auto measured = measure();
    stop_server(*program);
    stop_server(*peer);
    if (!measured) return 1;
    const auto& [changing, series] = *measured;

    fmt::print("200-item project, {} bytes, in {}; {} rounds after {} warm-ups\n", text->size(),
               folder.string(), rounds, warm_ups);
    if (changing == "save_project") {
        fmt::print(
            "update_element isn't built yet: save_project is the program's changing "
            "call\n");
    }
    fmt::print("{:<16} {:>8} {:>8}\n", "", "p50 ms", "p90 ms");
    for (const Series& s : series) {
        fmt::print("{:<16} {:>8.3f} {:>8.3f}\n", s.name, percentile(s.ms, 50),
                   percentile(s.ms, 90));
    }
    const std::string written = read_file_content(ours).value_or(*text);
    if (const auto bare = bare_durable_write_ms(written)) {
        fmt::print(
            "bare durable write of the same bytes on the data folder's disk: p50 {:.3f} "
            "ms\n",
            *bare);
    } else {
        fmt::print("bare durable write on the data folder's disk: couldn't be measured\n");
    }
    const double ratio = percentile(series[2].ms, 50) / percentile(series[3].ms, 50);
    fmt::print("agent_call: {:.2f} (goal: at most 1.0)\n", ratio);
    return 0;
}

}  // namespace

int main() {
    const std::optional<fs::path> folder = make_memory_folder();
    if (!folder) return 1;
    const int code = run_bench(*folder);
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return code;
}
