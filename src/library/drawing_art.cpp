/*
 * Looks a drawing up by exact name and wraps it for painting; the timing points into the
 * catalogue.
 */
#include "library/drawing_art.h"

#include "library/drawing_library.h"

namespace tav {

std::optional<DrawingArt> library_drawing(std::string_view name) {
    const LibraryItem* item = find_drawing(name);
    if (!item) return std::nullopt;
    return DrawingArt{.strokes = item->strokes, .fills = item->fills, .timing = &item->timing};
}

}  // namespace tav
