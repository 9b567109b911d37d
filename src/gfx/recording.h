#pragma once

#include <variant>
#include <vector>

#include "gfx/painter.h"
#include "gfx/shapes.h"

namespace tav::gfx {

// A painter keeps what it was given: geometry tests paint through a Painter and read its
// `shapes()`, or pick out one kind of shape with this.

template <class T>
void collect_shapes(const std::vector<ClippedShape>& shapes, std::vector<T>& found) {
    for (const ClippedShape& clipped : shapes) {
        if (const T* shape = std::get_if<T>(&clipped.shape)) found.push_back(*shape);
        if (const auto* kept = std::get_if<KeptShapes>(&clipped.shape); kept && kept->list) {
            collect_shapes(kept->list->shapes, found);
        }
    }
}

// The shapes of kind T that a painter and its children collected, in the order painted, those in
// kept lists included.
template <class T>
std::vector<T> shapes_of(const Painter& painter) {
    std::vector<T> found;
    collect_shapes(painter.shapes(), found);
    return found;
}

}  // namespace tav::gfx
