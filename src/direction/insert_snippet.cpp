/*
 * Adds a ready-made moment to the end of a project as one camera shot. The moment is built as a
 * layout tree, fitted to the frame's width, flattened into items around a local origin, then
 * shifted to its place on the board. Timing comes next and framing after it, because the last pass
 * compares the cameras that framing leaves behind. Sizes and boxes share the indices of the
 * project's items throughout.
 */
#include "direction/insert_snippet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "direction/snippet_layout.h"
#include "direction/snippet_table.h"
#include "model/shot_fit.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr float gap_after_content = 320.0f;
constexpr float first_move_after_content = 0.9f;
constexpr float first_move_on_empty_board = 0.3f;
constexpr float least_last_pause = 1.0f;
constexpr float least_camera_change_move = 0.45f;

// The width a moment is fitted to: the shape's horizontal safe area on a frame 1080 wide, with
// 8 % kept spare; none in Wide.
std::optional<float> fitting_width(Shape shape) {
    constexpr float frame = 1080.0f;
    constexpr float spare = 0.92f;
    switch (shape) {
        case Shape::Wide:
            return std::nullopt;
        case Shape::Tall:
            // 0.8 * 1080 * 0.92 gives about 795 units; Square's 0.9 gives about 894.
            return (0.9f - 0.1f) * frame * spare;
        case Shape::Square:
            return (0.95f - 0.05f) * frame * spare;
    }
    return std::nullopt;
}

// The absolute sizes keep left <= right and top <= bottom even for a negative size.
BoardRect box_of(const Element& element, Size size) {
    const float half_w = std::abs(size.w) / 2.0f;
    const float half_h = std::abs(size.h) / 2.0f;
    return {element.pos.x - half_w, element.pos.y - half_h, element.pos.x + half_w,
            element.pos.y + half_h};
}

}  // namespace

std::string unknown_snippet_message(std::string_view key) {
    std::string message = "No snippet called '" + std::string(key) + "'. Options: ";
    for (const Snippet& snippet : SNIPPETS) {
        // Comparing addresses tells the first entry apart, so no separator leads the list.
        if (&snippet != &SNIPPETS.front()) message += ", ";
        message += snippet.key;
    }
    return message;
}

std::expected<SnippetRange, std::string> insert_snippet(
    Project& project, std::string_view key, const std::map<std::string, std::string>& values,
    const ItemMeasure& measure) {
    const Snippet* snippet = find_snippet(key);
    if (!snippet) return std::unexpected(unknown_snippet_message(key));

    // The board's most used text font, "Clean" without texts.
    SnippetContext context{most_used_text_font(project.elements).value_or("Clean"), project};
    const FieldValues fields{values, snippet->fields};
    LayoutNode node = snippet->build(context, fields);
    if (const std::optional<float> width = fitting_width(project.shape))
        node = layout_snippet_items(node, *width, measure);

    std::vector<Element> placed;
    const Size size = place_snippet_items(node, {0.0f, 0.0f}, measure, placed);
    // Taken before anything is appended: it is both the old item count and the first new item's
    // index.
    const std::size_t first = project.elements.size();
    // A moment that made no item took no id either: the board is left as it was.
    if (placed.empty()) return SnippetRange{first, first};

    // Every item of the board is measured once, for both the placing and the framing.
    std::vector<Size> sizes;
    sizes.reserve(first + placed.size());
    for (const Element& element : project.elements)
        sizes.push_back(measure(element));
    // Half the width back centres the moment on x = 0: 600 wide gives -300. With content ending at
    // 500 the shift is 820 instead.
    float dx = -size.w / 2.0f;
    if (first > 0) {
        // Starts at minus infinity, so content lying wholly left of 0 still gives its true right
        // edge.
        float right = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < first; ++i)
            right = std::max(right, project.elements[i].pos.x + sizes[i].w / 2.0f);
        dx = gap_after_content + right;
    }
    const float dy = -size.h / 2.0f;
    for (Element& element : placed) {
        element.pos.x += dx;
        element.pos.y += dy;
        // Measured before the move on the next line empties the element.
        sizes.push_back(measure(element));
        project.elements.push_back(std::move(element));
    }
    const std::size_t last = project.elements.size() - 1;

    // Taken after the last push_back, which may move the storage a span points at.
    std::span<Element> items(project.elements);
    items[first].move_secs = first > 0 ? first_move_after_content : first_move_on_empty_board;
    for (std::size_t i = first + 1; i <= last; ++i)
        items[i].move_secs = 0.0f;
    // Lifts a shorter pause to 1 s and keeps a longer one.
    items[last].pause_secs = std::max(items[last].pause_secs, least_last_pause);

    std::vector<BoardRect> boxes;
    boxes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        boxes.push_back(box_of(items[i], sizes[i]));
    BoardRect shot = boxes[first];
    for (std::size_t i = first + 1; i <= last; ++i)
        shot = united(shot, boxes[i]);
    reframe_shot(project.captions, project.shape, items, first, last, boxes, shot, 1.0f);

    // A 0 s move would make a camera change a jump, so such an item gets at least 0.45 s. The
    // first item keeps the move set above.
    for (std::size_t i = first + 1; i <= last; ++i) {
        if (items[i].camera != items[i - 1].camera)
            items[i].move_secs = std::max(items[i].move_secs, least_camera_change_move);
    }
    return SnippetRange{first, last + 1};
}

}  // namespace tav
