#pragma once

#include "model/project.h"

namespace tav {

// The project the editor opens on when no file is named: "Big ideas" with five items (two texts,
// a light bulb, an arrow and a rocket), ids 1 to 5, every other setting a new project's.
Project starter_project();

}  // namespace tav
