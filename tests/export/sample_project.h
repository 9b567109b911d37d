#pragma once

// The sample project for the tests and the export bench; needs no test framework.
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "model/project.h"
#include "model/project_file.h"

namespace tav::test {

// The sample project of samples/, its media paths (written relative to the repository's root)
// made absolute under `source_dir`; the reader's error when it cannot be read.
inline std::expected<Project, std::string> sample_project(const std::filesystem::path& source_dir) {
    std::ifstream in(source_dir / "samples" / "leaf.tavrodoc", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::expected<Project, std::string> project = project_from_json(text);
    if (!project) return project;
    const auto rooted = [&source_dir](std::string& path) {
        if (!path.empty() && std::filesystem::path(path).is_relative()) {
            path = (source_dir / path).string();
        }
    };
    for (Element& element : project->elements) {
        if (auto* image = std::get_if<Image>(&element.kind)) rooted(image->path);
        if (auto* vector = std::get_if<Vector>(&element.kind)) rooted(vector->path);
        if (element.narration && element.narration->audio) rooted(*element.narration->audio);
    }
    return project;
}

}  // namespace tav::test
