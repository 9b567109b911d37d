// The edits that measure, move or review every item against the plain edit. `tavrolin --mcp`
// serves the 200-item project of agent_driver.h from a private folder on a memory file system.
// After 20 warm-ups, 200 interleaved rounds of: update_element {index: 100, x: i} (the plain
// edit), add_drawing without a position (placement measures every item; the new drawing is taken
// out again, untimed, so every round sees 200 items), review_production (reads every item, saves
// nothing), auto_direct (paces every item, saves and reviews; its first call, a warm-up, also
// composes the background music), set_scene shape wide -> tall and tall -> wide (two samples a
// round: each switch refits every shot, measuring every text with its font) and auto_layout.
// Every edit saves the whole project. It prints p50 and p90 of each, each p50 against
// update_element's, and last the largest of those five ratios. auto_layout stays last, right
// before the next plain edit: what runs just before the plain edit moves its time by 10 to 15 %
// (a save just before leaves the saver's memory warm), and with it every ratio.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "agent_driver.h"
#include "model/project_file.h"
#include "platform/atomic_file.h"

namespace agent_edit_bench {
namespace {

using namespace tav;
using namespace tav::bench;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int warm_ups = 20;
constexpr int rounds = 200;
constexpr int edited_item = 100;

// The series, in the order they are printed; the others are each held against the first.
enum SeriesIndex { plain_edit, added, shape_switch, laid_out, reviewed, directed };

// One round's calls; false when one of them failed (the reason is on standard error). The drawing
// added is taken out at once, so the next placement again measures 200 items.
bool run_round(LineServer& program, int round, std::vector<Series>& series) {
    const auto edit =
        call_tool_ms(program, "update_element", {{"index", edited_item}, {"x", round}});
    const auto add = call_tool(program, "add_drawing", {{"name", "Light bulb"}});
    if (!edit || !add) return false;
    const json answer = json::parse(tool_text(add->message), nullptr, false);
    if (!answer.is_object() || !answer.contains("added_index")) {
        fmt::print(stderr, "add_drawing answered {}\n", tool_text(add->message));
        return false;
    }
    if (!call_tool(program, "remove_element", {{"index", answer["added_index"]}})) return false;
    const auto review = call_tool_ms(program, "review_production", json::object());
    const auto direct = call_tool_ms(program, "auto_direct", json::object());
    const auto tall = call_tool_ms(program, "set_scene", {{"shape", "tall"}});
    const auto wide = call_tool_ms(program, "set_scene", {{"shape", "wide"}});
    const auto layout = call_tool_ms(program, "auto_layout", json::object());
    if (!tall || !wide || !layout || !review || !direct) return false;
    if (round < 0) return true;
    series[plain_edit].ms.push_back(*edit);
    series[added].ms.push_back(add->ms);
    series[shape_switch].ms.push_back(*tall);
    series[shape_switch].ms.push_back(*wide);
    series[laid_out].ms.push_back(*layout);
    series[reviewed].ms.push_back(*review);
    series[directed].ms.push_back(*direct);
    return true;
}

int run_bench(const fs::path& folder) {
    const auto text = project_to_json_pretty(agent_bench_project("Agent edit"));
    if (!text) {
        fmt::print(stderr, "{}\n", text.error());
        return 1;
    }
    const fs::path ours = folder / "p.tavrodoc";
    if (!write_file_atomic(ours, *text)) {
        fmt::print(stderr, "Couldn't write the project into {}.\n", folder.string());
        return 1;
    }
    auto program = start_server("tavrolin", {TAV_PROGRAM, "--mcp", ours.string()}, folder);
    if (!program) return 1;
    // The program is stopped before anything is printed; what it said on standard error comes
    // first.
    const auto measure = [&]() -> std::optional<std::vector<Series>> {
        if (!initialize(*program, "agent_edit")) {
            fmt::print(stderr, "tavrolin didn't answer initialize.\n");
            return std::nullopt;
        }
        std::vector<Series> series = {{"update_element", {}},    {"add_drawing", {}},
                                      {"set_scene shape", {}},   {"auto_layout", {}},
                                      {"review_production", {}}, {"auto_direct", {}}};
        for (int round = -warm_ups; round < rounds; ++round) {
            if (!run_round(*program, round, series)) return std::nullopt;
        }
        return series;
    };
    const auto series = measure();
    stop_server(*program);
    if (!series) return 1;

    fmt::print("200-item project, {} bytes, in {}; {} rounds after {} warm-ups\n", text->size(),
               folder.string(), rounds, warm_ups);
    print_percentiles(*series);
    const double plain = percentile((*series)[plain_edit].ms, 50);
    double largest = 0.0;
    for (const SeriesIndex i : {added, shape_switch, laid_out, reviewed, directed}) {
        const double ratio = percentile((*series)[i].ms, 50) / plain;
        fmt::print("{:<16} {:>8.2f} plain edits\n", (*series)[i].name, ratio);
        largest = std::max(largest, ratio);
    }
    fmt::print("agent_edit: {:.2f} (goal: at most 3)\n", largest);
    return 0;
}

}  // namespace

int main(int, char**) {
    return run_in_memory_folder(run_bench);
}

}  // namespace agent_edit_bench
