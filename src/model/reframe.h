#pragma once

#include "model/enums.h"
#include "model/measure.h"
#include "model/project.h"

namespace tav {

// A copy of the project laid out for another shape: every shot (a run of items sharing one own
// camera) gets views that show its content in the target's safe area; on a markedly narrower
// target long texts are re-wrapped and a shot of side-by-side columns may become one stack.
// Refitting to the project's own shape only copies it.
Project reframe_project(const Project& project, Shape target, const ItemMeasure& measure);

}  // namespace tav
