#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tav {

// The one way a family name becomes a file, for the editor, stills, exports and cards alike: the
// name's downloaded file when that exists, else the installed font it names (a family, such as
// "Comic Neue", by its regular face; else a face, such as "ComicNeue-Regular", by its own file;
// see `pick_installed_font`), else none. Built-in names get no special treatment.
//
// The font folders are listed afresh; only the files whose names could belong to the name are
// read first, so a family is found without reading every installed font. Safe from any thread.
std::optional<std::filesystem::path> font_file_for_family(std::string_view family);

}  // namespace tav
