#pragma once

#include <cairo.h>

#include <memory>

namespace tav::engine {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The longest side of a cairo image surface, in pixels.
inline constexpr int max_surface_side = 32767;

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

// Makes `surface` a premultiplied ARGB32 image of `width` × `height` pixels: one of that size is
// kept as it is, any other is replaced by a new, transparent one. False when cairo cannot make it
// (too large, no memory); `surface` is then empty.
bool keep_image_surface(SurfacePtr& surface, int width, int height);

}  // namespace tav::engine
