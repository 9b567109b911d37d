#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"

namespace tav {

// The media the program made for a project (voice-over clips, music), brought into the project's
// own media folder as the project is saved, so the folder holds all its project needs.
struct BroughtMedia {
    struct File {
        std::string reference;      // as the project held it
        std::filesystem::path now;  // the file in the new media folder
    };
    std::vector<File> files;
    std::vector<std::filesystem::path> moved;          // originals that go once the save succeeded
    std::optional<std::filesystem::path> made_folder;  // the media folder, when made for them
};

// Brings the project's made media into the media folder of `target`, the file it is being saved
// as, made when missing (its parent is not): files in the data folder's media folder (an unsaved
// project's) are moved, their originals kept in `moved` until the save is over; when `from` names
// another file, the files in its media folder are copied, and that project keeps its own. Each
// keeps its name, or gets "-2", "-3"... before its extension where the name is taken. A file that
// can't be brought is left out: the project still points to it, where it is.
BroughtMedia bring_media(const Project& project, const std::optional<std::filesystem::path>& from,
                         const std::filesystem::path& target);

// Points the references to brought files at their new places.
void repoint_media(Project& project, const BroughtMedia& brought);

// After the save: a successful one removes the moved originals, a failed one the new files and
// the media folder made for them, when nothing else came into it.
void finish_bringing_media(const BroughtMedia& brought, bool saved);

}  // namespace tav
