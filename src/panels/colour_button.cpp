/*
 * Lets ImGui edit a byte colour as floats from 0 to 1 and converts the result back.
 */
#include "panels/colour_button.h"

#include <cmath>
#include <cstdint>

#include <imgui.h>

#include "base/saturate.h"

namespace tav {
namespace {

// Rounds to the nearest byte: 0.5 becomes floor(128.0) = 128.
uint8_t picked_channel_byte(float channel) {
    return saturate_cast<uint8_t>(std::floor(channel * 255.0f + 0.5f));
}

}  // namespace

bool colour_button(const char* id, Rgb& colour) {
    float channels[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
    if (!ImGui::ColorEdit3(id, channels,
                           ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha))
        return false;
    const Rgb picked{picked_channel_byte(channels[0]), picked_channel_byte(channels[1]),
                     picked_channel_byte(channels[2])};
    // Compared as bytes, so an edit too small to move a byte isn't reported.
    const bool changed = picked != colour;
    colour = picked;
    return changed;
}

}  // namespace tav
