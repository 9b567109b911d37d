#include "engine/thorvg/svg_art.h"

#include <fmt/core.h>

#include "engine/thorvg/svg_scan.h"

namespace tav::engine {
namespace {

Size natural_size(RsvgHandle* handle) {
    double width = 0;
    double height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
    gboolean has_viewbox = FALSE;
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_viewbox,
                                         &viewbox);
    if (has_viewbox) return {viewbox.width, viewbox.height};
    // Sizes in percent and no viewBox: the content at one pixel a unit, from the origin.
    RsvgRectangle logical{};
    if (rsvg_handle_get_geometry_for_element(handle, nullptr, nullptr, &logical, nullptr)) {
        return {logical.x + logical.width, logical.y + logical.height};
    }
    return {};
}

}  // namespace

std::expected<SvgArt, std::string> load_svg(const ArtFile& file, const char* path) {
    if (const std::expected<void, std::string> checked = check_svg_text(file.bytes); !checked) {
        return std::unexpected(
            fmt::format("Couldn't read the SVG picture {}: {}.", path, checked.error()));
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(file.bytes.data()), file.bytes.size(), &error);
    if (handle == nullptr) {
        std::string why = error != nullptr ? error->message : "librsvg gave no reason";
        g_clear_error(&error);
        while (!why.empty() && (why.back() == '.' || why.back() == '\n'))
            why.pop_back();
        return std::unexpected(fmt::format("Couldn't read the SVG picture {}: {}.", path, why));
    }
    SvgArt art{std::unique_ptr<RsvgHandle, GObjectUnref>(handle), {}};
    art.size = natural_size(handle);
    return art;
}

void draw_svg(const SvgArt& art, cairo_t* cr, const Box& box) {
    // A zero scale would put the context in an error state for good.
    if (art.size.width <= 0 || art.size.height <= 0 || box.width <= 0 || box.height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, box.x, box.y);
    cairo_scale(cr, box.width / art.size.width, box.height / art.size.height);
    // At its natural size the document draws the same with or without a viewBox; the scale above
    // takes it to the box.
    const RsvgRectangle viewport{0, 0, art.size.width, art.size.height};
    rsvg_handle_render_document(art.handle.get(), cr, &viewport, nullptr);
    cairo_restore(cr);
}

}  // namespace tav::engine
