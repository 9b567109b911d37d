#pragma once

#include <string_view>
#include <vector>

namespace tav {

// The pieces between line feeds, a carriage return before a line feed dropped with it; a final
// line feed ends the last line rather than opening an empty one.
inline std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed == std::string_view::npos) {
            lines.push_back(line);
            break;
        }
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(feed + 1);
    }
    return lines;
}

}  // namespace tav
