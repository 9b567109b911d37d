#pragma once

#include "model/project.h"

namespace tav {

// Whether two projects are equal field by field, as the edit history compares them: floats
// numerically (0 equals -0), except that two NaNs are equal, so a field left NaN does not count
// as a change in every frame. Stops at the first difference; allocates nothing.
bool same_project(const Project& a, const Project& b);

// The same comparison for one item.
bool same_element(const Element& a, const Element& b);

}  // namespace tav
