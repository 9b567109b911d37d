#include "app/kept_review.h"

#include "app/same_project.h"

namespace tav {

const Review& kept_review(std::optional<KeptReview>& kept, const Project& project) {
    if (!kept || !same_project(kept->project, project)) {
        // Assigned in place, so the kept board's buffers are reused where they are big enough.
        if (kept) {
            kept->project = project;
            kept->review = review_project(project);
        } else {
            kept = KeptReview{project, review_project(project)};
        }
    }
    return kept->review;
}

}  // namespace tav
