#pragma once

#include <concepts>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/project.h"

namespace tav {

// Calls `visit` with each of the project's references to files, as a string it may change when
// the project may be: each Image and Vector item's path and voice clip, the music and the own hand
// picture, in that order.
template <class SomeProject, class Visit>
requires std::same_as<std::remove_const_t<SomeProject>, Project>
void for_each_media_reference(SomeProject& project, Visit&& visit) {
    for (auto& element : project.elements) {
        if (auto* image = std::get_if<Image>(&element.kind)) visit(image->path);
        if (auto* vector = std::get_if<Vector>(&element.kind)) visit(vector->path);
        if (element.narration && element.narration->audio) visit(*element.narration->audio);
    }
    if (project.music) visit(*project.music);
    if (project.hand_photo) visit(project.hand_photo->path);
}

// Whether `reference` names a file inside the media folder of `project_path` (media_folder_path:
// the data folder's for none), however either is written; links are not followed.
bool lies_in_media_folder(std::string_view reference,
                          const std::optional<std::filesystem::path>& project_path);

// Media references as a project file read from `project_path` holds them: a relative one that
// names a file in the file's folder becomes that file's path, unless the working folder names the
// same file by it; any other stays as written, taken from the working folder.
void resolve_media_references(Project& project, const std::filesystem::path& project_path);

// The text of the project file at `project_path` (project_to_json_pretty): references inside its
// media folder (media_folder_path) are written relative to the file's folder, so the folder can
// be moved or shared whole.
std::expected<std::string, std::string> project_file_text(
    Project project, const std::filesystem::path& project_path);

}  // namespace tav
