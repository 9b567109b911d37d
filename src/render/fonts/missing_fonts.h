#pragma once

#include <span>
#include <string>

namespace tav {

// Before an export: downloads, one after another on this thread, the families of the list that
// are not built in and have no file on this computer (`font_file_for_family`).
// Download errors are dropped: such a family is painted in the proportional font.
void fetch_missing_fonts(std::span<const std::string> families);

}  // namespace tav
