#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "model/project.h"
#include "tests/model/random_project.h"

namespace tav::testing {

// A Tall project of `items` random items of every kind, dressed the way a made video is, so that
// every step of auto-direct and every check of the review has work: steps of a few seconds,
// texts of words in many fonts, cards of several kinds (some animated), every third item voiced,
// and music with a tempo and beat sync.
inline Project direction_workload(std::size_t items, uint64_t seed = 44) {
    constexpr std::array<std::string_view, 6> card_kinds{"chart", "quote", "html",
                                                         "steps", "title", "code"};
    RandomProject random(seed, Values::typical);
    Project project = random.make(items);
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        Element& e = project.elements[i];
        e.move_secs = static_cast<float>(random.uniform(0, 10)) / 10.0f;
        e.draw_secs = static_cast<float>(random.uniform(5, 30)) / 10.0f;
        e.pause_secs = static_cast<float>(random.uniform(2, 20)) / 10.0f;
        if (auto* text = std::get_if<Text>(&e.kind)) {
            text->size = static_cast<float>(random.uniform(30, 90));
        } else if (auto* web = std::get_if<Web>(&e.kind)) {
            web->card.template_key = card_kinds[i % card_kinds.size()];
            web->frames = web->card.animate ? 48.0f : 0.0f;
            web->fps = 24.0f;
        }
        e.narration.reset();
        if (i % 3 == 0) {
            const float secs = static_cast<float>(random.uniform(10, 40)) / 10.0f;
            e.narration = Narration{random.text(), "model", "voice", "clip.wav", secs, 0.0f};
        }
    }
    project.shape = Shape::Tall;
    project.music = "song.mp3";
    project.music_volume = 0.8f;
    project.music_bpm = 120.0f;
    project.beat_sync = true;
    project.motion = Motion::Calm;
    project.end_hold_secs = 1.0f;
    return project;
}

}  // namespace tav::testing
