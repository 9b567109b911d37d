#pragma once

#include "model/project.h"

namespace tav {

// ImGui's colour button over sRGB bytes, without inputs or alpha; its picker sets any colour.
// True when the picker changed `colour`.
bool colour_button(const char* id, Rgb& colour);

}  // namespace tav
