#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <expected>
#include <memory>
#include <string>

#include "engine/thorvg/art_file.h"
#include "engine/thorvg/fit_box.h"

namespace tav::engine {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// An SVG document parsed by librsvg, and its natural size in pixels: the width and height it
// states, else its viewBox's, else the extent of what it draws.
struct SvgArt {
    std::unique_ptr<RsvgHandle, GObjectUnref> handle;
    Size size;
};

// Parses an SVG file read whole (its path names it in messages), once check_svg_text lets it.
// librsvg gets the bytes without a base file, so it follows no reference outside them (an image
// or a stylesheet named by path); data: URLs still work. Fails with the reason.
std::expected<SvgArt, std::string> load_svg(const ArtFile& file, const char* path);

// Paints the whole document over what `cr` holds, scaled from its natural size onto `box`.
void draw_svg(const SvgArt& art, cairo_t* cr, const Box& box);

}  // namespace tav::engine
