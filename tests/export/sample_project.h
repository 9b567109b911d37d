#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "model/project.h"
#include "model/project_file.h"
#include "platform/test_files.h"

namespace tav::test {

// The sample project of samples/, its media paths (written relative to the repository's root)
// made absolute under `source_dir`.
inline Project sample_project(const std::filesystem::path& source_dir) {
    const auto read = project_from_json(read_file(source_dir / "samples" / "leaf.tavrodoc"));
    EXPECT_TRUE(read) << read.error();
    if (!read) return new_project();
    Project project = *read;
    const auto rooted = [&source_dir](std::string& path) {
        if (!path.empty() && std::filesystem::path(path).is_relative()) {
            path = (source_dir / path).string();
        }
    };
    for (Element& element : project.elements) {
        if (auto* image = std::get_if<Image>(&element.kind)) rooted(image->path);
        if (auto* vector = std::get_if<Vector>(&element.kind)) rooted(vector->path);
        if (element.narration && element.narration->audio) rooted(*element.narration->audio);
    }
    return project;
}

}  // namespace tav::test
