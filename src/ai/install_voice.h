#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tav {

// Installs a voice of the speech program ("kokoro" or "kitten"): the program's runtime when its
// program file is missing, then the voice archive, checked by speaking "Ready.". The new runtime
// and voice are put together beside the folders in use and take their places by rename; the old
// ones are kept until the new voice has spoken, and put back on any failure, so a failed
// reinstall leaves the working voice as it was. The voices folder's "download" folder is the
// working folder: emptied first, removed after success, left with what it holds after a failed
// download or unpack. `title` heads the install log's lines. The caller holds the install lock.
std::expected<void, std::string> install_speech_voice(std::string_view id, std::string_view title);

}  // namespace tav
