/*
 * Puts new items on the board: drawings, texts, pictures and copies. The three add tools read
 * their arguments, build the item's kind and pass it to append_item together with the call's
 * arguments, so shared properties such as x or scale are handled there. Anything that can fail
 * while building the kind is settled before append_item runs. duplicate_element_tool works on the
 * element list itself and applies the shared properties through apply_item_args.
 */
#include "mcp/tools/item_tools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "library/drawing_library.h"
#include "mcp/tools/append_item.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "model/item_defaults.h"
#include "render/decode_picture.h"
#include "render/thorvg/thorvg_download.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"
#include "render/thorvg/vector_picture.h"

namespace tav {

using nlohmann::json;

namespace {

// Used both as the fallback in add_image_tool and in the schema text, so the default that agents
// read is the one applied.
constexpr float added_picture_width = 520.0f;

// An SVG or Lottie item `width` wide, from the engine's facts of the file.
std::expected<Vector, std::string> added_vector_kind(const std::string& path, float width) {
    // The engine has to be loaded before the file is probed. The download is tried only when it is
    // not loaded, and its failure ends the call with its own message.
    if (!thorvg_loaded()) {
        if (auto loaded = download_thorvg(); !loaded) {
            return std::unexpected(std::move(loaded.error()));
        }
    }
    const std::optional<VectorInfo> info = probe_vector_file(path);
    if (!info) return std::unexpected(std::string(vector_file_refused_message));
    // The height keeps the file's proportions: a 200 by 100 file at width 520 becomes 260 high.
    // The divisor is at least 1, so a file that gives no width does not divide by zero.
    return Vector{.path = path,
                  .w = width,
                  .h = width * info->height / std::fmax(info->width, 1.0f),
                  .frames = info->frames,
                  .fps = vector_fps(*info)};
}

// A picture item `width` wide, from the size its file's header gives.
std::expected<Image, std::string> added_picture_kind(const std::string& path, float width) {
    const std::expected<PictureSize, std::string> size = read_picture_size(path);
    if (!size) return std::unexpected(picture_error_message(size.error()));
    // Same rule as for vector files: 1040 by 780 pixels at width 520 give a height of 390, and a
    // width of 0 counts as 1.
    const auto pixels_wide = static_cast<float>(std::max(size->width, std::uint32_t{1}));
    return Image{
        .path = path, .w = width, .h = width * static_cast<float>(size->height) / pixels_wide};
}

}  // namespace

ToolResult add_drawing_tool(McpSession& session, const json& args) {
    const std::expected<const LibraryItem*, std::string> found =
        drawing_named(required_text(args, "name"));
    if (!found) return std::unexpected(found.error());
    // Copies the library's own spelling of the name, not the one the agent typed.
    return append_item(session, Drawing{std::string((*found)->name)}, args);
}

ToolResult add_text_tool(McpSession& session, const json& args) {
    std::string text = required_text(args, "text");
    const float size = arg_number(args, "size").value_or(new_text_size);
    // The default font goes through the arguments too, so that choose_font sees every new text.
    json with_font = args;
    // The arguments are const, so the default goes into a copy. Only a missing key is filled in; a
    // font given as null counts as given.
    if (!with_font.contains("font")) with_font["font"] = new_text_font;
    return append_item(session, Text{std::move(text), size, new_text_font}, with_font);
}

ToolResult add_image_tool(McpSession& session, const json& args) {
    const std::string path = required_text(args, "path");
    const float width = arg_number(args, "width").value_or(added_picture_width);
    // Vector files and pixel pictures become different kinds, Vector and Image, so the path
    // decides which reader measures the file. Either way an error returns before the board is
    // touched.
    if (needs_thorvg(path)) {
        std::expected<Vector, std::string> item = added_vector_kind(path, width);
        if (!item) return std::unexpected(std::move(item.error()));
        return append_item(session, std::move(*item), args);
    }
    std::expected<Image, std::string> item = added_picture_kind(path, width);
    if (!item) return std::unexpected(std::move(item.error()));
    return append_item(session, std::move(*item), args);
}

ToolResult duplicate_element_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    Project& project = session.project;
    // Indexes count from 0, so one equal to the number of items is already out of range.
    if (index >= project.elements.size()) {
        return std::unexpected(fmt::format("No item at index {}.", index));
    }
    // A full copy, not a reference: the insert below may move the vector's storage and would leave
    // a reference dangling.
    Element copy = project.elements[index];
    // Takes the next free id and advances the counter. Voice-over clips are named after the item's
    // id, so two items must not share one.
    copy.id = project.next_id++;
    copy.pos.x += duplicate_offset.x;
    copy.pos.y += duplicate_offset.y;
    copy.narration.reset();
    const std::size_t at = index + 1;
    // Everything after the original shifts up by one index, so indexes the agent read earlier are
    // out of date past this point.
    project.elements.insert(project.elements.begin() + static_cast<std::ptrdiff_t>(at),
                            std::move(copy));

    // Runs after the offset, so an x or y in the call replaces the shifted position. If it fails
    // the copy is already in the list; call_tool puts the session back.
    auto notes = apply_item_args(project.elements, at, args);
    if (!notes) return std::unexpected(std::move(notes.error()));
    return json{{"added_index", at}, {"notes", json_string_array(*notes)}};
}

json add_drawing_properties() {
    return {{"name", schema_property("string")}};
}

json add_text_properties() {
    return {
        // The two characters backslash and n: what an agent writes inside a JSON string.
        {"text", schema_property("string", "Use \\n for new lines.")},
        {"size",
         number_property(text_size_range, "Letter size in board units (40-90 is typical).")},
        {"font", schema_property(
                     "string",
                     "Clean, Typewriter, Handwriting (pen) (a cursive the hand writes stroke by "
                     "stroke), any Google font (e.g. Caveat, Poppins) or a font on this "
                     "computer.")},
    };
}

// The width range is stated in the schema, while the default appears only in the description text.
json add_image_properties() {
    return {
        {"path", schema_property("string")},
        {"width",
         number_property(picture_width_range,
                         fmt::format("Width in board units, default {}.", added_picture_width))},
    };
}

json duplicate_element_properties() {
    return {{"index", index_property()}};
}

}  // namespace tav
