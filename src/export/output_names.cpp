/*
 * Turns what a request says about its output into export decisions: the kind a path asks for, the
 * shapes a list names and the path each shape is written to. Path questions first drop a trailing
 * slash and then cut the name at its last dot, so the kind and the per-shape names agree on what
 * the extension is. Frame numbers and picture names convert both ways through one format. Paths
 * are handled as text alone, without looking at the disk.
 */
#include "export/output_names.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "model/shape_word.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// A file name cut at its last ".": the stem, and the extension after it when there is one (a
// leading "." alone starts no extension).
struct NameParts {
    // Both views point into the name that was cut, so that string must outlive them.
    std::string_view stem;
    std::optional<std::string_view> extension;
};

// The path's last component: a trailing "/" ends no empty one ("talk/" is "talk").
std::filesystem::path named_path(const std::filesystem::path& path) {
    // "/" and the empty path have no relative part and come back unchanged.
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

// "a.b.gif" gives "a.b" and "gif"; "talk." gives an extension that is present but empty, so a name
// rebuilt from the parts keeps its dot.
NameParts name_parts(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

OutputKind output_kind_for_path(const std::filesystem::path& path) {
    const std::string name = named_path(path).filename().string();
    if (name.empty() || name == "..") return OutputKind::Frames;
    const std::optional<std::string_view> extension = name_parts(name).extension;
    if (!extension || extension->empty()) return OutputKind::Frames;
    return to_lower(*extension) == "gif" ? OutputKind::Gif : OutputKind::Mp4;
}

std::string frame_file_name(uint32_t number) {
    return fmt::format("frame_{:05}.png", number);
}

std::optional<uint32_t> frame_file_number(std::string_view name) {
    constexpr std::string_view prefix = "frame_";
    constexpr std::string_view suffix = ".png";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    // The prefix ends in "_" and the suffix starts with ".", so they can't overlap in a short name
    // and the length can't wrap below zero.
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    uint32_t number = 0;
    const char* end = digits.data() + digits.size();
    // No digits or a number past 32 bits sets the error; a stray character stops the parse before
    // the end.
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    // Named again from its number, a name with too few digits or extra leading zeros differs.
    if (error != std::errc() || stop != end || number == 0 || frame_file_name(number) != name) {
        return std::nullopt;
    }
    return number;
}

std::expected<std::vector<Shape>, std::string> parse_shape_list(std::string_view text) {
    if (to_lower(trim(text)) == "all")
        return std::vector<Shape>(all_shapes.begin(), all_shapes.end());
    std::vector<Shape> shapes;
    std::size_t start = 0;
    // For "wide, tall" the pieces are "wide", an empty one between comma and space, and "tall";
    // start then becomes 11, past the size of 10, which ends the loop before substr could throw.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" +,", start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::optional<Shape> shape = parse_shape_word(piece);
        if (!shape) {
            return std::unexpected(fmt::format(
                "Unknown shape '{}'. Use wide (16:9), tall (9:16), square (1:1) or all.", piece));
        }
        if (std::ranges::find(shapes, *shape) == shapes.end()) shapes.push_back(*shape);
    }
    if (shapes.empty())
        return std::unexpected(std::string("Give a shape: wide, tall, square or all."));
    return shapes;
}

std::vector<ShapeOutput> shape_output_paths(const std::filesystem::path& path,
                                            const std::vector<Shape>& shapes) {
    std::vector<ShapeOutput> outputs;
    // A single shape returns the path untouched, even with a trailing slash; no shapes give no
    // outputs.
    if (shapes.size() == 1) outputs.push_back({shapes.front(), path});
    if (shapes.size() < 2) return outputs;
    const std::filesystem::path named = named_path(path);
    const std::string name = named.filename().string();
    // Without a file name the new names go inside the path, as a file name would be added.
    const bool has_name = !name.empty() && name != "..";
    const NameParts parts = has_name ? name_parts(name) : NameParts{};
    const std::string suffix = parts.extension ? fmt::format(".{}", *parts.extension) : "";
    const std::filesystem::path folder = has_name ? named.parent_path() : named;
    for (const Shape shape : shapes) {
        outputs.push_back(
            {shape, folder / fmt::format("{} ({}){}", parts.stem, shape_word(shape), suffix)});
    }
    return outputs;
}

}  // namespace tav
