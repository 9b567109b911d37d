#pragma once

#include <variant>
#include <vector>

#include "gfx/painter.h"
#include "gfx/shapes.h"

namespace tav::gfx {

// A painter keeps what it was given: geometry tests paint through a Painter and read its
// `shapes()`, or pick out one kind of shape with this.

// The shapes of kind T that a painter and its children collected, in the order painted.
template <class T>
std::vector<T> shapes_of(const Painter& painter) {
    std::vector<T> found;
    for (const ClippedShape& clipped : painter.shapes()) {
        if (const T* shape = std::get_if<T>(&clipped.shape)) found.push_back(*shape);
    }
    return found;
}

}  // namespace tav::gfx
