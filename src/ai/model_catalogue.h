#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// One voice or music maker the program offers. Every text is a constant of the catalogue.
struct AiModel {
    std::string_view id;  // the key in projects, tool arguments, the installer and the script
    std::string_view title;
    std::string_view license;
    std::string_view about;
    std::span<const std::string_view> voices;  // empty for music models and for "system"
    std::string_view home;                     // web page; empty for "system" and "composer"
    std::string_view note;                     // a remark on the hardware numbers; may be empty
    float vram_gb = 0;                         // graphics memory wanted; 0: runs on the processor
    float ram_gb = 0;
    float disk_gb = 0;
    bool music = false;  // a music model, else a voice model
    bool commercial_use = false;
    bool needs_nvidia = false;  // its graphics memory must be on an NVIDIA card
    bool cpu_ok = false;        // falls back to the processor when the card is not good enough
    bool installable = false;   // false: the user sets it up by hand
    bool asked_for = false;     // one that users asked for: listed first
};

// The nine entries in catalogue order; each call gives a new list.
std::vector<AiModel> ai_models();

// The same entries, read in place.
std::span<const AiModel> ai_catalogue();

// The voices of a model: "default" alone for "system" (the computer's one voice), the catalogue's
// list for any other entry, nothing for an id outside the catalogue.
std::vector<std::string> model_voices(std::string_view id);

// The same voices, read in place.
std::span<const std::string_view> model_voice_names(std::string_view id);

}  // namespace tav
