#pragma once

#include <span>

#include <nlohmann/json.hpp>

#include "direction/production_review.h"

namespace tav {

// The review's issues as agents read them, in list order: one object each with "fix", "item"
// (the index, or null when the issue names no item), "message", "severity" and "suggestion",
// which is left out when the issue has none.
nlohmann::json review_issues_json(std::span<const Issue> issues);

}  // namespace tav
