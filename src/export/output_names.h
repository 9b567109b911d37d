#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_records.h"
#include "model/enums.h"

namespace tav {

// The kind an output path asks for, by its file name's extension: "gif" in any case is a GIF, no
// extension (none, a name ending in ".", a name whose only "." leads it, "..", no file name) a
// folder of frames, any other extension a video made by ffmpeg.
OutputKind output_kind_for_path(const std::filesystem::path& path);

// The name of picture `number` (from 1) of a PNG frames export: "frame_00001.png", the number
// with five digits, leading zeros filling them, or more digits when it needs them
// ("frame_100000.png").
std::string frame_file_name(uint32_t number);

// The number of a name that frame_file_name gives; none for any other name ("frame_1.png",
// "frame_00000.png", "Frame_00001.png", "frame_00001.PNG").
std::optional<uint32_t> frame_file_number(std::string_view name);

// The shapes a person or an agent asks for: "all" alone (in any case) for wide, tall and square,
// or shape words separated by spaces, "+" and ",", each shape once in the order first named.
// Fails with the sentence to show for an unknown word or for no shape at all.
std::expected<std::vector<Shape>, std::string> parse_shape_list(std::string_view text);

// One output per shape, in the list's order: a single shape keeps the path; with two or more each
// file name gets the shape word in parentheses after its stem ("talk (wide).mp4"), in the same
// folder. No name is made unique.
std::vector<ShapeOutput> shape_output_paths(const std::filesystem::path& path,
                                            const std::vector<Shape>& shapes);

}  // namespace tav
