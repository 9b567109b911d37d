/*
 * Describes the session's project as one JSON object, and finds the font its text items use most.
 * The summary walks the items in play order with a running start time, as an item's start depends
 * on the steps before it.
 */
#include "mcp/tools/project_summary.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include <fmt/core.h>

#include "mcp/tools/item_summary.h"
#include "mcp/tools/json_values.h"
#include "model/enum_words.h"
#include "model/shape_word.h"
#include "model/timing.h"

namespace tav {

nlohmann::json project_summary(const McpSession& session) {
    const Project& project = session.project;
    nlohmann::json items = nlohmann::json::array();
    // The json type has no reserve of its own, so it is called on the array inside.
    items.get_ref<nlohmann::json::array_t&>().reserve(project.elements.size());
    float step_start = 0.0f;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        items.push_back(item_summary(project.elements, i, step_start));
        // Moved on only after the item is summed up: steps of 4 and 3 seconds start at 0 and 4,
        // and a third would start at 7.
        step_start = step_times_from(step_start, project.elements[i]).step_end;
    }
    const Rgb& board = project.background;
    // Each colour part is padded to two hex digits: 255, 128, 0 gives #ff8000.
    return {
        {"background", fmt::format("#{:02x}{:02x}{:02x}", board.r, board.g, board.b)},
        {"click_to_advance", project.click_to_advance},
        {"hand", json_text(agent_word(project.hand))},
        {"items", std::move(items)},
        {"music", json_optional_text(project.music)},
        {"path", json_optional_path(session.path)},
        {"shape", json_text(shape_word(project.shape))},
        {"title", project.title},
        {"total_secs", json_number(compute_total_secs(project))},
    };
}

// Counts every font first, then compares the final counts in a second walk. For fonts A, B, B, A
// both counts are 2: A is taken at the first item, and B's 2 is not larger.
std::string most_common_value(const std::vector<Element>& items) {
    std::unordered_map<std::string_view, std::size_t> counts;
    for (const Element& item : items) {
        if (const Text* text = std::get_if<Text>(&item.kind)) ++counts[text->font];
    }
    // Walking in play order and taking only a larger count gives a tie to the font met first.
    std::string_view best;
    std::size_t best_count = 0;
    for (const Element& item : items) {
        const Text* text = std::get_if<Text>(&item.kind);
        if (text == nullptr) continue;
        if (const std::size_t count = counts[text->font]; count > best_count) {
            best = text->font;
            best_count = count;
        }
    }
    return std::string(best);
}

}  // namespace tav
