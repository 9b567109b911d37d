// One agent call against the obvious script. The 200-item project of agent_driver.h lies twice
// in a private folder on a memory file system, so the disk stays out of the figure.
// `tavrolin --mcp` serves one copy; the other is held by agent_call_peer.mjs, an MCP server on the
// official SDK whose one tool sets item 100's x and writes the project whole. One driver sends raw
// JSON-RPC lines to both: after 20 warm-ups, 200 interleaved rounds of ping, get_project and
// update_element {index: 100, x: i} to the program, and the peer's edit. It prints p50 and p90 of
// each, for information the p50 of a bare durable write of the same bytes on the data folder's
// disk, and last p50(update_element) / p50(peer's edit): the program's whole call, with its
// rollback copy, against the script doing the same edit.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "agent_driver.h"
#include "model/project.h"
#include "model/project_file.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace agent_call_bench {
namespace {

using namespace tav;
using namespace tav::bench;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int warm_ups = 20;
constexpr int rounds = 200;
constexpr int bare_writes = 50;
constexpr int edited_item = 100;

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

int run_bench(const fs::path& folder) {
    const auto text = project_to_json_pretty(agent_bench_project("Agent call"));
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
    const auto measure = [&]() -> std::optional<std::vector<Series>> {
        if (!initialize(*program, "agent_call") || !initialize(*peer, "agent_call")) {
            fmt::print(stderr,
                       "A server didn't answer initialize (the peer needs the SDK: "
                       "tools/install-packages).\n");
            return std::nullopt;
        }
        std::vector<Series> series = {
            {"ping", {}}, {"get_project", {}}, {"update_element", {}}, {"peer's edit", {}}};
        for (int round = -warm_ups; round < rounds; ++round) {
            const auto ping = request(*program, "ping", json::object());
            const auto got = call_tool_ms(*program, "get_project", json::object());
            const auto changed =
                call_tool_ms(*program, "update_element", {{"index", edited_item}, {"x", round}});
            const auto edited = call_tool_ms(*peer, "set_x", {{"x", round}});
            if (!ping || !got || !changed || !edited) return std::nullopt;
            if (round < 0) continue;
            series[0].ms.push_back(ping->ms);
            series[1].ms.push_back(*got);
            series[2].ms.push_back(*changed);
            series[3].ms.push_back(*edited);
        }
        return series;
    };
    const auto series = measure();
    stop_server(*program);
    stop_server(*peer);
    if (!series) return 1;

    fmt::print("200-item project, {} bytes, in {}; {} rounds after {} warm-ups\n", text->size(),
               folder.string(), rounds, warm_ups);
    print_percentiles(*series);
    const std::string written = read_file_content(ours).value_or(*text);
    if (const auto bare = bare_durable_write_ms(written)) {
        fmt::print(
            "bare durable write of the same bytes on the data folder's disk: p50 {:.3f} "
            "ms\n",
            *bare);
    } else {
        fmt::print("bare durable write on the data folder's disk: couldn't be measured\n");
    }
    const double ratio = percentile((*series)[2].ms, 50) / percentile((*series)[3].ms, 50);
    fmt::print("agent_call: {:.2f} (goal: at most 1.0)\n", ratio);
    return 0;
}

}  // namespace

int main(int, char**) {
    return run_in_memory_folder(run_bench);
}

}  // namespace agent_call_bench
