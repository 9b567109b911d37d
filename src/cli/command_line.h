#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "app/editor_launch.h"

namespace tav {

// The options of the program's command line (words after the program name). Every optional field
// starts absent; option values are kept raw, their modes apply defaults and read shape words.
struct CommandLine {
    std::optional<std::filesystem::path> project = {};
    std::optional<std::string> export_out = {};  // a file or folder, as the export decides
    std::optional<std::filesystem::path> still_out = {};
    std::optional<std::filesystem::path> screenshot_out = {};
    std::optional<float> preview_at = {};  // seconds into the animation
    std::optional<uint32_t> quality = {};
    std::optional<std::string> shape = {};  // the word of --shape or --shapes
    std::optional<std::string> job = {};
    bool mcp = false;

    bool operator==(const CommandLine&) const = default;
};

// What of the command line the editor takes, moved out of it whole.
EditorLaunch editor_launch(CommandLine&& line);

// Options that are acted on as soon as they are read, ending the process: the usage text, the
// version line, and the icon files written into a folder.
struct ShowUsage {
    bool operator==(const ShowUsage&) const = default;
};
struct ShowVersion {
    bool operator==(const ShowVersion&) const = default;
};
struct WriteIcons {
    std::filesystem::path folder;
    bool operator==(const WriteIcons&) const = default;
};
using ImmediateAction = std::variant<ShowUsage, ShowVersion, WriteIcons>;

// The command line read left to right. An option's value is always the next word, whatever it
// looks like; an option that is the last word clears its field; a later occurrence replaces an
// earlier one; unknown "--" words are ignored and any other word is the project (the last wins).
// Reading stops at the first immediate action, which then sees only the words before it.
struct ParsedCommandLine {
    CommandLine options;
    std::optional<ImmediateAction> immediate = {};

    bool operator==(const ParsedCommandLine&) const = default;
};

ParsedCommandLine parse_command_line(std::span<const std::string> words);

}  // namespace tav
