/*
 * Adds one item to the session's project and finds it a spot on the board clear of the others.
 * append_item pushes the item, applies the call's properties and only then measures it, so
 * free_place works with the size those properties leave. Positions are box centres, with y growing
 * downwards. The project is changed in place: when a property fails, the item is still in it on
 * return.
 */
#include "mcp/tools/append_item.h"

#include <cmath>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "mcp/tools/arguments.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/item_sizes.h"
#include "mcp/tools/json_values.h"
#include "model/timing.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr Vec2 placement_start{-560.0f, -300.0f};
constexpr float placement_gap = 160.0f;  // both sides' 80 units between two boxes
constexpr int placement_columns = 3;
// Bounds the search: 133 full rows of three and one cell more.
constexpr int placement_cells = 400;
constexpr float placement_cell_min_w = 480.0f;
constexpr float placement_cell_min_h = 240.0f;

struct PlacementBox {
    Vec2 center;
    Size size;
};

// Written so that a NaN anywhere makes both comparisons false: an overlap.
bool placement_is_free(std::span<const PlacementBox> boxes, Vec2 at, Size size) {
    for (const PlacementBox& box : boxes) {
        // Doubling the distance avoids halving the sizes: two boxes 400 wide need 960 / 2 = 480
        // between centres, which leaves 80 clear.
        const bool apart_x =
            std::abs(at.x - box.center.x) * 2.0f >= box.size.w + size.w + placement_gap;
        const bool apart_y =
            std::abs(at.y - box.center.y) * 2.0f >= box.size.h + size.h + placement_gap;
        if (!apart_x && !apart_y) return false;
    }
    return true;
}

}  // namespace

Vec2 free_place(std::span<const Element> others, Size size) {
    if (others.empty()) return placement_start;
    std::vector<PlacementBox> boxes;
    boxes.reserve(others.size());
    // Measured once here, since up to 402 places are tested against these boxes.
    for (const Element& item : others)
        boxes.push_back({item.pos, element_board_size(item)});

    const PlacementBox& last = boxes.back();
    // A last item 400 wide at x 0 and a new one 200 wide give 300 + 160 = 460.
    const Vec2 right{last.center.x + (last.size.w + size.w) / 2.0f + placement_gap, last.center.y};
    if (placement_is_free(boxes, right, size)) return right;
    const Vec2 below{last.center.x, last.center.y + (last.size.h + size.h) / 2.0f + placement_gap};
    if (placement_is_free(boxes, below, size)) return below;

    // std::fmax passes over a NaN size, so the cells stay finite even then.
    const float cell_w = std::fmax(size.w, placement_cell_min_w) + placement_gap;
    const float cell_h = std::fmax(size.h, placement_cell_min_h) + placement_gap;
    for (int cell = 0; cell < placement_cells; ++cell) {
        // For a small item the steps are 640 and 400, so cell 4 (column 1, row 1) lies at (80,
        // 100).
        const Vec2 at{placement_start.x + static_cast<float>(cell % placement_columns) * cell_w,
                      placement_start.y + static_cast<float>(cell / placement_columns) * cell_h};
        if (placement_is_free(boxes, at, size)) return at;
    }
    return {0.0f, 0.0f};
}

ToolResult append_item(McpSession& session, Kind kind, const json& args) {
    const std::optional<float> x = arg_number(args, "x");
    const std::optional<float> y = arg_number(args, "y");
    // A lone x or y doesn't count: the item is then placed automatically on both axes.
    const bool positioned = x && y;
    Project& project = session.project;

    // Asked before kind is moved from.
    const bool text = std::holds_alternative<Text>(kind);
    Element item =
        new_element(project, std::move(kind), positioned ? Vec2{*x, *y} : Vec2{0.0f, 0.0f});
    if (text) item.reveal = Reveal::Typewriter;
    // An index stays good when push_back reallocates the elements; a reference would not.
    const std::size_t index = project.elements.size();
    project.elements.push_back(std::move(item));

    auto notes = apply_item_args(project.elements, index, args);
    if (!notes) return std::unexpected(std::move(notes.error()));

    if (!positioned) {
        Element& added = project.elements[index];
        // Only the items before the new one are passed, or it would collide with itself.
        const Vec2 place =
            free_place(std::span(project.elements).first(index), element_board_size(added));
        // Shifted before pos is overwritten, since the move is measured from the old position.
        if (added.camera) {
            added.camera->center.x += place.x - added.pos.x;
            added.camera->center.y += place.y - added.pos.y;
        }
        added.pos = place;
    }

    return json{{"added_index", index},
                {"notes", json_string_array(*notes)},
                {"total_secs", json_number(compute_total_secs(project))}};
}

}  // namespace tav
