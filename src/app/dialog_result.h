#pragma once

#include <filesystem>
#include <optional>
#include <variant>

#include "app/editor_records.h"

namespace tav {

// What a file dialog's worker sends when the user chose a file; a cancelled dialog sends nothing.
namespace dialog_result {

struct Open {  // a project file to open
    std::filesystem::path path;
};
struct SaveAs {  // where to save the project, with the action that waited for the save
    std::filesystem::path path;
    std::optional<FileAction> then;
};
struct Picture {  // a picture, SVG or Lottie file to add
    std::filesystem::path path;
};
struct Music {  // a sound file for the project's music
    std::filesystem::path path;
};
struct ExportTarget {  // the export's file, or its frames folder
    std::filesystem::path path;
};
struct HandPicture {  // the user's own hand picture
    std::filesystem::path path;
};

}  // namespace dialog_result

using DialogResult =
    std::variant<dialog_result::Open, dialog_result::SaveAs, dialog_result::Picture,
                 dialog_result::Music, dialog_result::ExportTarget, dialog_result::HandPicture>;

}  // namespace tav
