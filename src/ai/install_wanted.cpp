#include "ai/install_wanted.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ai/ai_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"

namespace tav {
namespace {

std::filesystem::path wanted_path() {
    return ai_dir() / "wanted.txt";
}

}  // namespace

std::vector<std::string> wanted_models() {
    const std::optional<std::string> text = read_file_content(wanted_path());
    std::vector<std::string> lines;
    if (!text || text->empty()) return lines;
    std::string_view rest = *text;
    for (;;) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        // A final line feed ends the last line; it doesn't start an empty one.
        if (rest.empty()) break;
    }
    return lines;
}

void add_wanted_model(std::string_view id) {
    std::vector<std::string> lines = wanted_models();
    if (std::ranges::find(lines, id) != lines.end()) return;
    lines.emplace_back(id);
    (void)write_file_atomic(wanted_path(), fmt::format("{}", fmt::join(lines, "\n")));
}

}  // namespace tav
