#pragma once

#include <string>
#include <utility>

#include "model/project.h"

namespace tav::testing {

// An item of `kind` with its camera move, entrance and pause.
inline Element timed_item(Kind kind, float move = 1.0f, float draw = 1.0f, float pause = 1.0f) {
    Element e;
    e.kind = std::move(kind);
    e.move_secs = move;
    e.draw_secs = draw;
    e.pause_secs = pause;
    return e;
}

inline Element timed_text(std::string text, float move = 1.0f, float draw = 1.0f,
                          float pause = 1.0f) {
    return timed_item(Text{std::move(text), 40.0f, "Clean"}, move, draw, pause);
}

}  // namespace tav::testing
