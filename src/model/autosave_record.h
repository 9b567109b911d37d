#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/version.h"
#include "model/project.h"

namespace tav {

// A recovery record of the editor's unsaved work.
struct Autosave {
    std::optional<std::string> original;  // the project file that was open; none if never saved
    uint64_t saved_at = 0;                // Unix seconds
    std::string version{program_version};
    Project project;
    friend bool operator==(const Autosave&, const Autosave&) = default;
};

// The compact record: `original`, `saved_at`, `version`, `project`. Refused, like the project
// file, when the project holds a float that is not finite where null can't stand.
std::expected<std::string, std::string> autosave_to_json(const Autosave& record);

// The record of a text, or "{message} at line L column C" for the first error.
std::expected<Autosave, std::string> autosave_from_json(std::string_view text);

}  // namespace tav
