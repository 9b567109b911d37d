#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/geometry.h"
#include "gfx/color.h"

namespace tav {

// The picture edge an arm leaves across.
enum class ArmSide : uint8_t { bottom, top, left, right };

// A point of a picture's edge where its arm leaves it: how far along the edge, from the left or
// the top, as a fraction of the edge's length, and the picture's colour there (opaque).
struct ArmEdgePoint {
    float along = 0.0f;
    gfx::Color32 colour;
};

// An arm that leaves its picture across an edge: the edge's points in order along it and the way
// the arm runs on, in the picture's pixels. No points for a picture whose arm stays inside it or
// that wears a sleeve.
struct ArmExit {
    std::span<const ArmEdgePoint> edge;
    Vec2 direction;
    ArmSide side = ArmSide::bottom;
};

// The ready-made hand pictures of the look Asset, carried inside the program (assets/hands/):
// the program's own picture of a hand holding a marker, and nine emoji pictures of a writing hand.
// A picture is drawn with its pen-tip point on the pen and, for the SVG pictures, a sleeve
// attached at the wrist.
struct HandAsset {
    std::string_view id;           // the value of a project's hand_asset that names it
    std::string_view label;        // shown to the user
    std::string_view file_name;    // in the data folder's "hands" folder
    std::span<const uint8_t> svg;  // empty for a raster picture
    std::string_view credit;
    std::span<const uint8_t> png;  // empty for an SVG picture
    // The pen tip's point, as fractions of the picture's width and height from its top-left.
    float tip_x = 0.0f;
    float tip_y = 0.0f;
    // Where a sleeve attaches: the wrist's x as a fraction of the width, its top and bottom as
    // fractions of the height; 0 for a picture that needs no sleeve.
    float wrist_x = 0.0f;
    float wrist_top = 0.0f;
    float wrist_bottom = 0.0f;
    // The picture is drawn 330 × hand size × scale painter units high.
    float scale = 1.0f;
    ArmExit arm;
};

// The ten pictures, the raster one first (it stands in for an id that no row has). Read-only for
// the whole run; safe from any thread.
std::span<const HandAsset> gallery_hands();

// The row whose id is `id` byte for byte, or null (an empty id included).
const HandAsset* gallery_hand(std::string_view id);

// The path of the row's SVG in the data folder's "hands" folder, for the vector engine to read.
// The folder is made when missing and the file written whole when it is missing or its content
// differs from the row's bytes, so a damaged copy is restored at the next use; failures are
// passed over and the path given all the same. Reads the file each call (2 to 15 kB) through a
// small buffer, allocating nothing but the path; two painting threads may write the same bytes.
std::filesystem::path gallery_hand_path(const HandAsset& row);

}  // namespace tav
