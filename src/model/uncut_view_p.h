#pragma once

#include <span>

#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// An item's computed view `alone` (its lone fit of `box`) moved the least distance so that the
// frame's edge cuts none of the `neighbours`: each lies wholly inside the frame, clear of its
// margin, once the shot has drifted in by `drift` (a zoom factor of at least 1), or wholly outside
// the frame before it does, while `framed` (the box with its emphasis marks) stays inside the
// kept area. When no move
// achieves it, the zoom steps out, never below `least_zoom`; when that fails too, `alone` stands.
Camera uncut_view(const Project& project, BoardRect box, BoardRect framed, Camera alone,
                  std::span<const BoardRect> neighbours, float drift, float least_zoom);

}  // namespace tav
