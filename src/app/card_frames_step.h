#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/project.h"

namespace tav {

struct EditorApp;

// The render key of each card item as of the card, width and ink it was made from, so that a
// frame finds it without building the card's text again.
struct CardKeyCache {
    struct Entry {
        Card card;
        float width = 0.0f;
        Rgb ink;
        std::string key;
        uint64_t seen = 0;  // the last step that met the item
    };
    std::unordered_map<uint64_t, Entry> items;  // by item id
    uint64_t steps = 0;
};

// Keeps every card item in step with its finished render in the card frame cache: when the
// render's height differs by more than card_height_tolerance, or its frame count or rate at all,
// the item takes them with the entrance and drawing time that suit it (fit_card_to_render).
// Renders not ready yet change nothing. Runs every frame; an unchanged card costs a comparison
// and a look-up, no allocation.
void card_frames_step(EditorApp& app);

}  // namespace tav
