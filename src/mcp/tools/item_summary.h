#pragma once

#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/project.h"

namespace tav {

// What the item at `index` shows, where it stands, how large it is, how it enters, is emphasised
// and leaves, when its step starts and how long it lasts, its voice-over and its own camera.
nlohmann::json item_summary(const std::vector<Element>& items, std::size_t index);
// The same with the item's step start given, as `step_times` has it: a caller walking every item
// in order adds the steps up once instead of once per item.
nlohmann::json item_summary(const std::vector<Element>& items, std::size_t index, float step_start);

}  // namespace tav
