/*
 * Keeps or replaces a cairo image surface by size; a kept one still holds its old pixels.
 */
#include "engine/thorvg/cairo_handles.h"

namespace tav::engine {

bool keep_image_surface(SurfacePtr& surface, int width, int height) {
    if (surface && cairo_image_surface_get_width(surface.get()) == width &&
        cairo_image_surface_get_height(surface.get()) == height) {
        return true;
    }
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) return true;
    // cairo reports failure through an error surface, not null, so it is dropped.
    surface.reset();
    return false;
}

}  // namespace tav::engine
