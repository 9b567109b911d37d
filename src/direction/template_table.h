#pragma once

#include <array>
#include <span>
#include <string_view>

#include "cards/card_kinds.h"
#include "direction/template_recipes.h"

namespace tav {

// A video template: a short form and the recipe that turns its values into a whole video.
struct VideoTemplate {
    std::string_view key;
    std::string_view title;
    std::string_view description;
    std::span<const CardField> fields;  // Line and Lines inputs; each default is the example
    const Recipe* recipe = nullptr;
};

// The 12 templates in the order of every listing and message.
extern const std::array<VideoTemplate, 12> VIDEO_TEMPLATES;

// The template whose key is exactly `key`: no case folding or trimming.
const VideoTemplate* find_template(std::string_view key);

}  // namespace tav
