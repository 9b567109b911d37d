#pragma once

#include <vector>

#include "direction/production_review.h"
#include "model/project.h"
#include "model/timing.h"

namespace tav {

// What the review's checks share, worked out once per review of a project with items.
struct ReviewInput {
    const Project& project;
    std::vector<NarrationTiming> clips;
    float timeline_end = 0.0f;  // the animation's end: steps, closing zoom and end hold
    float length = 0.0f;        // the video's: the animation or the voice, whichever ends later
    bool phone = false;         // Tall or Square
};

// The checks in the order they run, each adding its strengths and issues to the review.
void check_hook(const ReviewInput& in, Review& review);
void check_first_words(const ReviewInput& in, Review& review);
void check_voice_start(const ReviewInput& in, Review& review);
void check_opening_line(const ReviewInput& in, Review& review);
void check_video_length(const ReviewInput& in, Review& review);
void check_item_reading(const ReviewInput& in, Review& review);
void check_entrance_runs(const ReviewInput& in, Review& review);
void check_entrance_variety(const ReviewInput& in, Review& review);
void check_emphasis(const ReviewInput& in, Review& review);
void check_camera(const ReviewInput& in, Review& review);
void check_voice(const ReviewInput& in, Review& review);
void check_music(const ReviewInput& in, Review& review);
void check_fonts(const ReviewInput& in, Review& review);
void check_contrast(const ReviewInput& in, Review& review);
void check_ending(const ReviewInput& in, Review& review);

}  // namespace tav
