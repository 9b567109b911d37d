#include "cli/command_line.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace tav {
namespace {

// A decimal unsigned 32-bit number, optionally with one leading "+".
std::optional<uint32_t> read_quality(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal number with an optional sign, fraction and exponent ("inf" and "nan" included).
std::optional<float> read_seconds(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    if (word.starts_with('+')) return std::nullopt;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

EditorLaunch editor_launch(CommandLine&& line) {
    return {.screenshot_out = std::move(line.screenshot_out),
            .project = std::move(line.project),
            .shape = std::move(line.shape),
            .preview_at = line.preview_at,
            .quality = line.quality};
}

ParsedCommandLine parse_command_line(std::span<const std::string> words) {
    ParsedCommandLine parsed;
    CommandLine& line = parsed.options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // The option's value: the next word, used up; none when the option is the last word.
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= words.size()) return std::nullopt;
            return words[++i];
        };
        if (word == "-h" || word == "--help") {
            parsed.immediate = ShowUsage{};
            break;
        }
        if (word == "-V" || word == "--version") {
            parsed.immediate = ShowVersion{};
            break;
        }
        if (word == "--write-icons") {
            parsed.immediate = WriteIcons{next().value_or("icons")};
            break;
        }
        if (word == "--mcp") {
            line.mcp = true;
        } else if (word == "--export") {
            line.export_out = next();
        } else if (word == "--still") {
            line.still_out = next();
        } else if (word == "--screenshot") {
            line.screenshot_out = next();
        } else if (word == "--shape" || word == "--shapes") {
            line.shape = next();
        } else if (word == "--job") {
            line.job = next();
        } else if (word == "--preview-at") {
            const std::optional<std::string> value = next();
            line.preview_at = value ? read_seconds(*value) : std::nullopt;
        } else if (word == "--quality") {
            const std::optional<std::string> value = next();
            line.quality = value ? read_quality(*value) : std::nullopt;
        } else if (!word.starts_with("--")) {
            line.project = std::filesystem::path(word);
        }
    }
    return parsed;
}

}  // namespace tav
