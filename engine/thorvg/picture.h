#pragma once

#include <cairo.h>

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "engine/thorvg/fit_box.h"
#include "engine/thorvg/lottie_art.h"
#include "engine/thorvg/svg_art.h"

namespace tav::engine {

// What a picture shows: nothing until a file is loaded into it.
using Art = std::variant<std::monostate, SvgArt, LottieArt>;

// A picture paint. Its animation and the canvas it was added to hold it; it is deleted when the
// last holder lets go (or by tvg_paint_rel while nothing holds it).
struct Picture {
    Art art;
    std::optional<Size> size_set;  // by tvg_picture_set_size; the natural size until then
    bool in_animation = false;
    bool on_canvas = false;
};

// An animation controller and the picture it holds.
struct Animation {
    Picture* picture = nullptr;
};

// Reads a file into art (art_file.h says which files are read): a name ending in .json or .lot
// (any letter case) is read as Lottie, any other as SVG. Fails with the reason for a file that
// cannot be read, is refused before parsing, or does not parse.
std::expected<Art, std::string> load_art(const char* path);

// The size the art states of itself; 0 by 0 for nothing.
Size natural_size(const Art& art);

// Paints the picture over what `cr` holds: fitted into its size from the origin, keeping its
// aspect, centred across the other direction.
void draw_picture(Picture& picture, cairo_t* cr);

// Deletes the picture once neither an animation nor a canvas holds it.
void delete_if_unheld(Picture* picture);

}  // namespace tav::engine
