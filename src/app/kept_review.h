#pragma once

#include <optional>

#include "direction/production_review.h"
#include "model/project.h"

namespace tav {

// A review and the board it was made of.
struct KeptReview {
    Project project;
    Review review;
};

// The review of `project`: the kept one while the board is the same (same_project), else made
// afresh and kept with a copy of the board. Reviewing is a pure function of the board, so the
// kept review is the one a fresh review would give.
const Review& kept_review(std::optional<KeptReview>& kept, const Project& project);

}  // namespace tav
