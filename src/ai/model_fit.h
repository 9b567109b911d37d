#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ai/device_report.h"
#include "ai/model_catalogue.h"

namespace tav {

// How a catalogue entry fits this computer.
enum class FitLevel : std::uint8_t {
    runs_well = 0,
    runs_slowly = 1,  // on the processor
    too_heavy = 2,
};

// What every view shows for a level, indexed by its value.
inline constexpr std::array<std::string_view, 3> MODEL_FIT_LABELS = {
    "Runs well here",
    "Runs, but slowly",
    "Too heavy for this computer",
};

struct ModelFit {
    FitLevel level = FitLevel::runs_well;
    std::string message;  // one sentence for the user
};

// Whether the model will run on the measured computer, and why; runs nothing.
ModelFit model_fit(const DeviceReport& report, const AiModel& model);

// Whether the model can be used now: "system" and "composer" always; the speech program's voices
// when the program and the voice's files are in place; any other once the private environment's
// Python runs the script's "check" for it with exit code 0 within the model-check time limit.
// Blocks while that runs.
bool model_installed(std::string_view id);

// The first installed of kokoro, kitten, omnivoice and chatterbox; else "system".
std::string default_voice_model();

}  // namespace tav
