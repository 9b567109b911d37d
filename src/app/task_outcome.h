#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "ai/device_report.h"
#include "ai/narration_clip.h"

namespace tav {

// The one message a background job sends when it ends. Failures are the sentences to show.
namespace task_outcome {

struct MachineChecked {  // "device"
    DeviceReport report;
    std::map<std::string, bool> installed;  // model id to installed, one per catalogue model
};
struct ModelInstalled {  // "install:" + id; the id may be "cleanup" or "repair"
    std::string id;
    std::optional<std::string> error;
};
struct VoiceOverMade {  // "narr:" + item id
    uint64_t item_id = 0;
    std::string words;
    std::string model;
    std::string voice;
    std::expected<NarrationClip, std::string> clip;
};
struct MusicMade {  // "music"
    std::expected<std::filesystem::path, std::string> file;
    std::optional<float> bpm;  // the composer's tempo, only with a file
};
struct ThorVgFetched {  // "thorvg"
    std::expected<std::string, std::string> version;
};
struct CardEngineFetched {  // "cards"
    std::expected<std::string, std::string> name;
};
struct ServiceSwitched {  // "service"
    std::string text;
    bool failed = false;
};

struct SoundtrackMixed {  // "soundtrack"
    // None when there is nothing to hear or the mix failed.
    std::optional<std::filesystem::path> mix;
};

struct JobStopped {  // any job whose worker failed inside: its key and the sentence to show
    std::string key;
    std::string message;
};

}  // namespace task_outcome

using TaskOutcome =
    std::variant<task_outcome::MachineChecked, task_outcome::ModelInstalled,
                 task_outcome::VoiceOverMade, task_outcome::MusicMade, task_outcome::ThorVgFetched,
                 task_outcome::CardEngineFetched, task_outcome::ServiceSwitched,
                 task_outcome::SoundtrackMixed, task_outcome::JobStopped>;

}  // namespace tav
