/*
 * Appends one slide (a title, a row per bullet, perhaps a drawing) to the right of everything on
 * the board, and answers with its view, notes and item indexes. build_slide measures the old items
 * to find the slide's centre, appends the new ones, measures those and lays them out: texts flush
 * left on a Wide shape, one refitted column on the others. `sizes` runs parallel to the project's
 * elements, so the two must keep the same order. Narration comes last, spoken over the title.
 */
#include "mcp/tools/slide_builder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "ai/model_fit.h"
#include "library/drawing_library.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/font_choice.h"
#include "mcp/tools/item_sizes.h"
#include "mcp/tools/item_voice_over.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_media.h"
#include "model/shot_fit.h"
#include "model/text_wrap.h"
#include "platform/unicode.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr float slide_gap = 200.0f;         // from the board's rightmost content to the frame
constexpr float drawing_shift = 300.0f;     // the text column's move left beside a drawing
constexpr float text_left_offset = 380.0f;  // from the text anchor to the texts' left edge
constexpr float slide_title_size = 84.0f;
constexpr float slide_title_y = -330.0f;
constexpr float bullet_size = 50.0f;
constexpr float first_bullet_y = -170.0f;
constexpr float bullet_rows_height = 520.0f;  // shared by the rows of a long list
constexpr float widest_bullet_step = 120.0f;
constexpr float bullet_secs_per_word = 0.25f;
constexpr float quickest_bullet_secs = 0.8f;
constexpr float slowest_bullet_secs = 4.0f;
constexpr float slide_drawing_dx = 560.0f;
constexpr float slide_drawing_y = 60.0f;
constexpr float slide_drawing_scale = 2.0f;
// Line lengths for shapes other than Wide. The bullet's limit applies to the text with its prefix
// already in front.
constexpr std::size_t phone_title_chars = 16;
constexpr std::size_t phone_bullet_chars = 24;
constexpr float column_gap = 56.0f;
constexpr std::string_view bullet_prefix = "\u2022  ";
constexpr std::string_view default_slide_font = "Clean";

// Half the frame's width; each shape but Wide counts as 1080 across.
float slide_half_frame(Shape shape) {
    return shape == Shape::Wide ? 960.0f : 540.0f;
}

// The slide's centre x: its frame starts `slide_gap` right of the rightmost item (an item whose
// edge is not a number is passed over); 0 on an empty board.
float slide_centre_x(const Project& project, std::span<const Size> sizes) {
    if (project.elements.empty()) return 0.0f;
    // Starting from minus infinity lets content left of 0 count, and if no edge is a number the
    // result falls to 0 at the end.
    float right = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        right = std::fmax(right, project.elements[i].pos.x + sizes[i].w / 2.0f);
    // With content ending at 500 on a Wide shape the centre is 500 + 960 + 200 = 1660, so the
    // frame starts at 700. Content far to the left, say ending at -2000, would give -840 and is
    // held at 0.
    return std::fmax(right + slide_half_frame(project.shape) + slide_gap, 0.0f);
}

// A new item of the slide, under the slide's own view.
Element slide_item(Project& project, Kind kind, Vec2 pos, float cx) {
    // The item is not in the project until the caller pushes it. Its view is the whole slide at
    // zoom 1, the same for each item, and on shapes other than Wide it is what refit_slide starts
    // from.
    Element item = new_element(project, std::move(kind), pos);
    item.camera = Camera{{cx, 0.0f}, 1.0f};
    return item;
}

float bullet_draw_secs(std::string_view bullet) {
    // Two words would take 0.5 s and are raised to 0.8 s, eight take 2 s, and sixteen or more take
    // 4 s.
    const auto words = static_cast<float>(split_at_white_space(bullet).size());
    return std::clamp(words * bullet_secs_per_word, quickest_bullet_secs, slowest_bullet_secs);
}

const json* slide_bullet_list(const json& args) {
    // The pointer leads into `args`, which must outlive it. A missing list or one of another type
    // gives null, and the slide then has no bullets.
    if (!args.is_object()) return nullptr;
    const auto found = args.find("bullets");
    return found != args.end() && found->is_array() ? &*found : nullptr;
}

// A Text item per string of the list, in rows shared out by the list's whole length.
struct SlideAnchors {
    float tx;  // the texts' anchor x
    float cx;  // the slide's centre x
};

void append_slide_bullets(Project& project, const json& bullets, SlideAnchors at,
                          const std::string& font, bool phone) {
    // At least 1, so that an empty list doesn't divide by zero.
    const float rows = static_cast<float>(std::max<std::size_t>(bullets.size(), 1));
    // Four bullets would get 130 each and are held to 120; ten get 52 each, which puts the last
    // row at -170 + 9 * 52 = 298.
    const float step = std::min(bullet_rows_height / rows, widest_bullet_step);
    // Counts only the texts placed, so a value passed over leaves no empty row, though it still
    // counted towards the step.
    std::size_t row = 0;
    for (const json& bullet : bullets) {
        if (!bullet.is_string()) continue;
        const std::string& words = bullet.get_ref<const std::string&>();
        std::string text = std::string(bullet_prefix) + words;
        if (phone) text = wrap_text(text, phone_bullet_chars);
        const float y = first_bullet_y + static_cast<float>(row) * step;
        Element item =
            slide_item(project, Text{std::move(text), bullet_size, font}, {at.tx, y}, at.cx);
        item.reveal = Reveal::WordByWord;
        // Only the title keeps the move time new_element gave it; the rows after it share its view
        // and take none.
        item.move_secs = 0.0f;
        // Timed on the bare words, since the prefix would count as one word more.
        item.draw_secs = bullet_draw_secs(words);
        project.elements.push_back(std::move(item));
        ++row;
    }
}

// Stacks the slide's items top to bottom in one column centred on (cx, 0): texts flush with the
// column's left edge, anything else centred.
void stack_slide_column(std::span<Element> slide, std::span<const Size> sizes, float cx) {
    float column_w = 0.0f;
    // Needs at least one item, or the unsigned size() - 1 would wrap round; the title is there on
    // every slide.
    float total = column_gap * static_cast<float>(slide.size() - 1);
    for (const Size size : sizes) {
        column_w = std::max(column_w, size.w);
        total += size.h;
    }
    // Positions are centres, so each item goes half its height below `top`. Heights 100, 60 and
    // 200 with two gaps of 56 total 472: `top` starts at -236 and the centres fall at -186, -50
    // and 136.
    float top = -total / 2.0f;
    for (std::size_t i = 0; i < slide.size(); ++i) {
        Element& item = slide[i];
        item.pos.y = top + sizes[i].h / 2.0f;
        top += sizes[i].h + column_gap;
        item.pos.x =
            std::holds_alternative<Text>(item.kind) ? cx - column_w / 2.0f + sizes[i].w / 2.0f : cx;
    }
}

// Fits the shot of items first.. (the slide, to the end of the list) into the shape's safe area.
void refit_slide(Project& project, std::size_t first, std::span<const Size> sizes) {
    // Boxes are made for the whole project, not just the slide, because `first` and `last` index
    // them and the elements alike. They are built from the positions, so the column has to be
    // stacked before this runs.
    std::vector<BoardRect> boxes;
    boxes.reserve(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i)
        boxes.push_back(item_box(project.elements[i], sizes[i]));
    const std::size_t last = project.elements.size() - 1;
    BoardRect content = boxes[first];
    for (std::size_t i = first + 1; i <= last; ++i)
        content = united(content, boxes[i]);
    reframe_shot(project.captions, project.shape, project.elements, first, last, boxes, content,
                 1.0f);
}

// The note on the slide's voice-over, spoken over its first item.
std::string slide_voice_over(McpSession& session, std::size_t first, std::string_view text) {
    // A failed voice-over becomes a note and not an error, so the slide stands without it.
    const std::string model = default_voice_model();
    const std::expected<float, std::string> made =
        make_item_voice_over(session, first, text, model, first_model_voice(model));
    if (!made) return "Narration skipped: " + made.error();
    return fmt::format("Narration made with {} ({:.1f} s).", model, *made);
}

}  // namespace

ToolResult build_slide(McpSession& session, const json& args) {
    const std::string title = required_text(args, "title");
    Project& project = session.project;
    // True for every shape but Wide.
    const bool phone = project.shape != Shape::Wide;

    // Every item is measured once: the board's for the slide's place and its frame, the
    // slide's for its layout.
    std::vector<Size> sizes;
    sizes.reserve(project.elements.size());
    for (const Element& item : project.elements)
        sizes.push_back(element_board_size(item));
    // Has to come before the first item of the slide is appended, or the slide would be placed to
    // the right of itself.
    const float cx = slide_centre_x(project, sizes);

    const std::string font = arg_string(args, "font").value_or(std::string(default_slide_font));
    std::vector<std::string> notes;
    if (std::optional<std::string> note = choose_font(font)) notes.push_back(std::move(*note));

    const std::optional<std::string> drawing = arg_string(args, "drawing");
    // Beside a drawing the texts move left while the drawing goes right: with the centre at 1660
    // the text anchor is 1360 and the drawing's centre 2220.
    const float tx = drawing ? cx - drawing_shift : cx;
    // Kept as an index because each push_back may move the elements and leave a reference
    // dangling.
    const std::size_t first = project.elements.size();

    Element title_item = slide_item(
        project, Text{phone ? wrap_text(title, phone_title_chars) : title, slide_title_size, font},
        {tx, slide_title_y}, cx);
    title_item.reveal = Reveal::Typewriter;
    title_item.emphasis = Emphasis::Underline;
    project.elements.push_back(std::move(title_item));

    if (const json* bullets = slide_bullet_list(args))
        append_slide_bullets(project, *bullets, {tx, cx}, font, phone);

    if (drawing) {
        // An unknown name fails the call when the title and bullets are already in the project;
        // undoing them is left to the caller.
        const std::expected<const LibraryItem*, std::string> found = drawing_named(*drawing);
        if (!found) return std::unexpected(found.error());
        Element item = slide_item(project, Drawing{std::string((*found)->name)},
                                  {cx + slide_drawing_dx, slide_drawing_y}, cx);
        item.move_secs = 0.0f;
        item.scale = slide_drawing_scale;
        project.elements.push_back(std::move(item));
    }

    // Taken after the last push_back, which could have moved the storage under the span.
    const std::span<Element> slide = std::span(project.elements).subspan(first);
    for (const Element& item : slide)
        sizes.push_back(element_board_size(item));
    const std::span<const Size> slide_sizes = std::span<const Size>(sizes).subspan(first);
    Camera camera{{cx, 0.0f}, 1.0f};
    if (!phone) {
        for (std::size_t i = 0; i < slide.size(); ++i) {
            // Width is known only now, so the centre set earlier gives way to one that puts each
            // text's left edge 380 left of the anchor, whatever its length.
            if (std::holds_alternative<Text>(slide[i].kind))
                slide[i].pos.x = tx - text_left_offset + slide_sizes[i].w / 2.0f;
        }
    } else {
        stack_slide_column(slide, slide_sizes, cx);
        refit_slide(project, first, sizes);
        // The refit may have changed the view, so the reply reads it back from the slide's first
        // item.
        camera = project.elements[first].camera.value_or(Camera{{0.0f, 0.0f}, 1.0f});
    }

    // Runs once the layout is settled, and `first` is the title's index.
    if (const std::optional<std::string> narration = arg_string(args, "narration"))
        notes.push_back(slide_voice_over(session, first, *narration));

    std::vector<std::size_t> indexes;
    for (std::size_t i = first; i < project.elements.size(); ++i)
        indexes.push_back(i);
    return json{
        {"camera",
         {{"x", json_number(camera.center.x)},
          {"y", json_number(camera.center.y)},
          {"zoom", json_number(camera.zoom)}}},
        {"notes", json_string_array(notes)},
        {"slide_items", json_index_array(indexes)},
    };
}

json add_slide_properties() {
    json bullets = schema_property("array");
    bullets["items"] = schema_property("string");
    return {
        {"title", schema_property("string")},
        {"bullets", std::move(bullets)},
        {"drawing", schema_property("string")},
        {"font", schema_property("string")},
        {"narration",
         schema_property("string",
                         "Optional words to speak over this slide (needs a voice model).")},
    };
}

}  // namespace tav
