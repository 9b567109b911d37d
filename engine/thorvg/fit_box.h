#pragma once

#include <algorithm>

namespace tav::engine {

// A width and height in pixels.
struct Size {
    double width = 0;
    double height = 0;
};

// A rectangle in pixels, from its top-left corner.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Where content of size `natural` goes in a frame of size `frame` at the origin: scaled by one
// factor to touch the frame's sides in one direction, centred in the other. Content without a
// size of its own fills the frame.
inline Box fit_centred(Size natural, Size frame) {
    if (natural.width <= 0 || natural.height <= 0) return {0, 0, frame.width, frame.height};
    const double scale = std::min(frame.width / natural.width, frame.height / natural.height);
    const double width = natural.width * scale;
    const double height = natural.height * scale;
    return {(frame.width - width) / 2, (frame.height - height) / 2, width, height};
}

}  // namespace tav::engine
