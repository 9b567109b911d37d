#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tav {

// The answer of this frame's save question: none until a button is pressed.
enum class SaveChoice : uint8_t { none, Save, DontSave, Cancel };

// The answer of this frame's recovery dialog: none until a button is pressed.
enum class RecoveryChoice : uint8_t { none, Recover, Discard };

// The answer of this frame's path field: none until it is answered.
enum class PathChoice : uint8_t { none, Accept, Cancel };

// What the recovery dialog tells about the autosave it offers.
struct RecoveryTexts {
    std::string name;  // the project file's name, or "an untitled animation"
    std::size_t items = 0;
    std::string age;                                    // e.g. "3 days ago"
    std::optional<std::filesystem::path> crash_report;  // the newest one in the logs folder
};

}  // namespace tav
