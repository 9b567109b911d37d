/*
 * Draws pictures into a caller's pixel buffer by way of a cairo surface of the same size, since
 * the two hold colours in different forms. A target must be set before drawing; each draw then
 * clears the surface or fills it from the target, paints the pictures in order and converts the
 * result back. The caller's buffer is borrowed, so it must outlive the draws that use it.
 */
#include "engine/thorvg/canvas.h"

#include <cstddef>
#include <utility>

#include "engine/thorvg/straight_abgr.h"

namespace tav::engine {
namespace {

// cairo's stride counts bytes, so the offset is added to a byte pointer before the cast; the
// target's stride counts words.
uint32_t* surface_row(cairo_surface_t* surface, uint32_t y) {
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    return reinterpret_cast<uint32_t*>(pixels + stride * y);
}

void copy_target_to_surface(const Canvas& canvas) {
    for (uint32_t y = 0; y < canvas.height; ++y) {
        // With a stride of 110 words and a width of 100, row 2 starts at word 220; the 10 words
        // after each row's pixels are left alone.
        const uint32_t* from = canvas.target + static_cast<std::size_t>(canvas.stride) * y;
        uint32_t* to = surface_row(canvas.surface.get(), y);
        for (uint32_t x = 0; x < canvas.width; ++x)
            to[x] = cairo_from_straight_abgr(from[x]);
    }
}

void copy_surface_to_target(const Canvas& canvas) {
    for (uint32_t y = 0; y < canvas.height; ++y) {
        const uint32_t* from = surface_row(canvas.surface.get(), y);
        uint32_t* to = canvas.target + static_cast<std::size_t>(canvas.stride) * y;
        for (uint32_t x = 0; x < canvas.width; ++x)
            to[x] = straight_abgr_from_cairo(from[x]);
    }
}

}  // namespace

Result set_canvas_target(Canvas& canvas, uint32_t* buffer, uint32_t stride, uint32_t width,
                         uint32_t height, int colour_space) {
    if (buffer == nullptr || width == 0 || height == 0 || stride < width) return invalid_argument;
    if (width > max_surface_side || height > max_surface_side) return invalid_argument;
    if (colour_space != colour_space_abgr8888s) return not_supported;
    if (!canvas.cr || width != canvas.width || height != canvas.height) {
        // Until a new surface and its context stand, the canvas has no target to draw into.
        canvas.target = nullptr;
        // The context refers to the old surface, so it goes first. Left empty after a failure, it
        // also makes the next call try again even when the size is unchanged.
        canvas.cr.reset();
        if (!keep_image_surface(canvas.surface, static_cast<int>(width),
                                static_cast<int>(height))) {
            return failed_allocation;
        }
        ContextPtr cr(cairo_create(canvas.surface.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return failed_allocation;
        canvas.cr = std::move(cr);
    }
    canvas.target = buffer;
    canvas.stride = stride;
    canvas.width = width;
    canvas.height = height;
    return success;
}

Result draw_canvas(Canvas& canvas, bool clear) {
    if (canvas.target == nullptr) return insufficient_condition;
    // cairo keeps a context's error for good: one a picture broke last time is made again.
    if (cairo_status(canvas.cr.get()) != CAIRO_STATUS_SUCCESS) {
        canvas.cr.reset(cairo_create(canvas.surface.get()));
        if (cairo_status(canvas.cr.get()) != CAIRO_STATUS_SUCCESS) return failed_allocation;
    }
    cairo_t* cr = canvas.cr.get();
    // Pending cairo drawing must reach memory before the pixels are touched directly.
    cairo_surface_flush(canvas.surface.get());
    if (clear) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        copy_target_to_surface(canvas);
        // Tells cairo that the pixels were changed behind its back, so it does not paint from
        // stale state.
        cairo_surface_mark_dirty(canvas.surface.get());
    }
    for (Picture* picture : canvas.pictures)
        draw_picture(*picture, cr);
    cairo_surface_flush(canvas.surface.get());
    copy_surface_to_target(canvas);
    return success;
}

void destroy_canvas(Canvas* canvas) {
    for (Picture* picture : canvas->pictures) {
        // The canvas gives up its hold before asking whether another holder remains.
        picture->on_canvas = false;
        delete_if_unheld(picture);
    }
    delete canvas;
}

}  // namespace tav::engine
