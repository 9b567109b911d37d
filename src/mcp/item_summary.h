#pragma once

#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/project.h"

namespace tav {

// What the item at `index` shows, where it stands, how large it is, how it enters, is emphasised
// and leaves, when its step starts and how long it lasts, its voice-over and its own camera.
nlohmann::json item_summary(const std::vector<Element>& items, std::size_t index);

}  // namespace tav
