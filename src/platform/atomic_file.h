#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

// Replaces the file whole: the bytes go to a new file beside it, which is synced and renamed over
// the target, and then the folder is synced. A new file gets 0666 less the umask, a replaced one
// keeps its permissions. On failure the target is as it was and no temporary file is left.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& target,
                                                   std::string_view bytes);

}  // namespace tav
