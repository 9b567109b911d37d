// The read-only tools that measure this computer, check_device and list_options, on
// `tavrolin --mcp` with a new project in a private folder on a memory file system: the first call
// of each (which measures), then the second and third (which should answer from what the first
// kept). It prints each call's milliseconds and last the slower of the two tools' later calls.

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "agent_driver.h"

namespace read_only_tools_bench {
namespace {

using namespace tav;
using namespace tav::bench;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int calls = 3;
constexpr std::array<std::string_view, 2> tools = {"check_device", "list_options"};

int run_bench(const fs::path& folder) {
    auto program =
        start_server("tavrolin", {TAV_PROGRAM, "--mcp", (folder / "p.tavrodoc").string()}, folder);
    if (!program) return 1;
    std::vector<std::vector<double>> times(tools.size());
    const auto measure = [&] {
        if (!initialize(*program, "read_only_tools")) return false;
        for (int call = 0; call < calls; ++call) {
            for (std::size_t tool = 0; tool < tools.size(); ++tool) {
                const std::optional<double> ms =
                    call_tool_ms(*program, tools[tool], json::object());
                if (!ms) return false;
                times[tool].push_back(*ms);
            }
        }
        return true;
    };
    const bool measured = measure();
    stop_server(*program);
    if (!measured) return 1;

    double later = 0;
    fmt::print("{:<14} {:>10} {:>10} {:>10}\n", "", "first ms", "second ms", "third ms");
    for (std::size_t tool = 0; tool < tools.size(); ++tool) {
        fmt::print("{:<14} {:>10.1f} {:>10.1f} {:>10.1f}\n", tools[tool], times[tool][0],
                   times[tool][1], times[tool][2]);
        later = std::max({later, times[tool][1], times[tool][2]});
    }
    fmt::print("read_only_tools: {:.1f}ms (goal: at most 100)\n", later);
    return 0;
}

}  // namespace

int main(int, char**) {
    return run_in_memory_folder(run_bench);
}

}  // namespace read_only_tools_bench
