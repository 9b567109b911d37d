/*
 * Holds the table of ready-made hand pictures, looks rows up by id and puts a row's SVG on disk
 * for a reader that needs a path. The table is built at its first use and kept until the program
 * ends, so the spans and row pointers handed out stay valid. Writing to disk is a repair step: the
 * file is compared with the embedded bytes and replaced only when they differ.
 */
#include "render/gallery_hands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <system_error>

#include "embedded/hand_fluent_color_dark.h"
#include "embedded/hand_fluent_color_default.h"
#include "embedded/hand_fluent_color_light.h"
#include "embedded/hand_fluent_color_medium.h"
#include "embedded/hand_fluent_color_medium_dark.h"
#include "embedded/hand_fluent_color_medium_light.h"
#include "embedded/hand_fluent_flat_default.h"
#include "embedded/hand_openmoji.h"
#include "embedded/hand_photo_marker.h"
#include "embedded/hand_twemoji.h"
#include "model/data_folder.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"

namespace tav {
namespace {

constexpr std::string_view fluent_credit = "Fluent Emoji by Microsoft (MIT)";

// Our raster picture: 682 by 993 pixels, one a hand unit of the shaded hand, the pen tip 3 pixels
// in from the top-left corner; drawn as large as the shaded hand.
constexpr float photo_width = 682.0f;
// The height also sets the row's scale: 993 / 330 is about 3.009, so at hand size 1 the picture is
// drawn 330 × 3.009 = 993 units high, one unit for each pixel.
constexpr float photo_height = 993.0f;
// Divided by the picture's size this gives the tip as fractions, about 0.0044 of the width and
// 0.0030 of the height.
constexpr float photo_tip = 3.0f;

// Where its bare forearm crosses the bottom edge: the two sides and the stripes of the shading
// between them, with the picture's colours there, and the forearm's way on beyond.
constexpr ArmEdgePoint photo_arm_edge[] = {
    {531.24f / photo_width, {192, 161, 136, 255}}, {571.18f / photo_width, {232, 194, 164, 255}},
    {615.33f / photo_width, {237, 207, 184, 255}}, {645.11f / photo_width, {230, 193, 163, 255}},
    {678.93f / photo_width, {168, 140, 118, 255}},
};
// Points right and down, as y grows downwards in the picture. Its length is 1 to within rounding:
// 0.517² + 0.856² is about 1.00003.
constexpr Vec2 photo_arm_direction{0.517f, 0.856f};

// The Fluent 3D pictures share their placement: the same drawing in another skin tone.
HandAsset soft3d(std::string_view id, std::string_view label, std::string_view file_name,
                 std::span<const uint8_t> svg) {
    // The tip lies near the bottom left and the wrist near the right edge, its opening 0.922 −
    // 0.531 = 0.391 of the height. The arm has no edge points because a sleeve covers the wrist.
    return {.id = id,
            .label = label,
            .file_name = file_name,
            .svg = svg,
            .credit = fluent_credit,
            .png = {},
            .tip_x = 0.148f,
            .tip_y = 0.93f,
            .wrist_x = 0.93f,
            .wrist_top = 0.531f,
            .wrist_bottom = 0.922f,
            .scale = 1.0f,
            .arm = {}};
}

// The raster row must stay first, since it stands in for unknown ids. The count is part of the
// type: an extra row does not compile, while a missing one would leave an empty row at the end, so
// change it here and in `gallery_hands` together.
std::array<HandAsset, 10> make_gallery() {
    return {{
        // Our own picture (tests/render/photo_hand_test.cpp makes it): the shaded hand holding a
        // marker, its tip near the top-left corner and the bare arm leaving at the bottom right.
        {.id = "photo-marker",
         .label = "Real hand",
         .file_name = "photo-marker.png",
         .svg = {},
         .credit = "Tavrolin's own picture",
         .png = embedded::hand_photo_marker(),
         .tip_x = photo_tip / photo_width,
         .tip_y = photo_tip / photo_height,
         .wrist_x = 0.0f,
         .wrist_top = 0.0f,
         .wrist_bottom = 0.0f,
         .scale = photo_height / 330.0f,
         .arm = {.edge = photo_arm_edge, .direction = photo_arm_direction}},
        soft3d("soft3d-light", "3D light", "fluent-color-light.svg",
               embedded::hand_fluent_color_light()),
        soft3d("soft3d-medium-light", "3D med-light", "fluent-color-medium_light.svg",
               embedded::hand_fluent_color_medium_light()),
        soft3d("soft3d-medium", "3D medium", "fluent-color-medium.svg",
               embedded::hand_fluent_color_medium()),
        soft3d("soft3d-medium-dark", "3D med-dark", "fluent-color-medium_dark.svg",
               embedded::hand_fluent_color_medium_dark()),
        soft3d("soft3d-dark", "3D dark", "fluent-color-dark.svg",
               embedded::hand_fluent_color_dark()),
        soft3d("soft3d-yellow", "3D yellow", "fluent-color-default.svg",
               embedded::hand_fluent_color_default()),
        {.id = "flat-yellow",
         .label = "Flat yellow",
         .file_name = "fluent-flat-default.svg",
         .svg = embedded::hand_fluent_flat_default(),
         .credit = fluent_credit,
         .png = {},
         .tip_x = 0.141f,
         .tip_y = 0.926f,
         .wrist_x = 0.934f,
         .wrist_top = 0.523f,
         .wrist_bottom = 0.93f,
         .scale = 1.0f,
         .arm = {}},
        {.id = "twemoji",
         .label = "Cartoon",
         .file_name = "twemoji.svg",
         .svg = embedded::hand_twemoji(),
         .credit = "Twemoji (CC BY 4.0)",
         .png = {},
         .tip_x = 0.039f,
         .tip_y = 0.977f,
         .wrist_x = 0.969f,
         .wrist_top = 0.574f,
         .wrist_bottom = 0.793f,
         .scale = 1.0f,
         .arm = {}},
        {.id = "openmoji",
         .label = "Outlined",
         .file_name = "openmoji.svg",
         .svg = embedded::hand_openmoji(),
         .credit = "OpenMoji (CC BY-SA 4.0)",
         .png = {},
         .tip_x = 0.047f,
         .tip_y = 0.816f,
         .wrist_x = 0.926f,
         .wrist_top = 0.414f,
         .wrist_bottom = 0.707f,
         .scale = 1.0f,
         .arm = {}},
    }};
}

// Whether the file at `path` holds exactly `bytes`, read through a buffer on the stack.
bool holds_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::optional<RegularFile> file = open_regular_file(path, bytes.size());
    // A wrong length settles the matter before any content is read.
    if (!file || static_cast<uint64_t>(file->info.st_size) != bytes.size()) return false;
    const int fd = file->fd.get();
    std::array<char, 4096> buffer;
    std::size_t offset = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        // A read broken off by a signal has failed without taking any bytes, so it is simply tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // The end of the file counts as a match only when all bytes were seen; a file that shrank
        // after its size was taken ends early and fails here. For 10000 bytes, full reads take
        // 4096, 4096 and 1808, and the next one returns 0 with `offset` at 10000.
        if (got == 0) return offset == bytes.size();
        const auto count = static_cast<std::size_t>(got);
        // The count is tested first so that a file that has grown meanwhile cannot make the
        // comparison run past the end of `bytes`. `offset` never exceeds the size, so the
        // subtraction does not wrap.
        if (count > bytes.size() - offset ||
            std::memcmp(buffer.data(), bytes.data() + offset, count) != 0) {
            return false;
        }
        offset += count;
    }
}

}  // namespace

std::span<const HandAsset> gallery_hands() {
    // The language runs this initialisation once even when several threads arrive together, and
    // the rows are constant afterwards.
    static const std::array<HandAsset, 10> gallery = make_gallery();
    return gallery;
}

const HandAsset* gallery_hand(std::string_view id) {
    const auto rows = gallery_hands();
    const auto found = std::ranges::find(rows, id, &HandAsset::id);
    // The pointer leads into the static table, so callers may keep it and must not free it.
    return id.empty() || found == rows.end() ? nullptr : &*found;
}

// Meant for rows that carry an SVG: a raster row has an empty `svg`, and an empty file would be
// written under its name.
std::filesystem::path gallery_hand_path(const HandAsset& row) {
    const std::filesystem::path folder = data_dir() / "hands";
    std::error_code ignored;
    // When the folder cannot be made, the comparison and the write that follow fail as well, and
    // the path is still returned.
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::path path = folder / row.file_name;
    if (!holds_bytes(path, row.svg)) {
        // Views the row's bytes as characters without copying them.
        const std::string_view bytes(reinterpret_cast<const char*>(row.svg.data()), row.svg.size());
        (void)write_file_atomic_errno(path, bytes);
    }
    return path;
}

}  // namespace tav
