#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

// Downloads a family from the web-font service into the fonts folder and gives the file's path;
// a family whose file is there already gives it at once, unread. The error is the sentence to
// show: "Couldn't reach Google Fonts; \"{family}\" wasn't downloaded." when the service can't be
// reached or stops answering, "Google Fonts has no font called \"{family}\"." when it refuses the
// family. The file reaches its name only whole and only once it proved to be a font; nothing of a
// failed download is left behind.
std::expected<std::filesystem::path, std::string> download_font_family(std::string_view family);

}  // namespace tav
