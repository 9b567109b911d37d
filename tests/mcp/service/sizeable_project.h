#pragma once

#include <fmt/core.h>

#include "model/project.h"
#include "tests/cli/plain_project.h"

namespace tav::test {

// Tens of kilobytes of project by default (a save is far more than one small write): `pairs`
// drawings, each with a line of text below it.
inline Project sizeable_project(int pairs = 60) {
    Project project = plain_project();
    for (int i = 0; i < pairs; ++i) {
        const float x = static_cast<float>(i % 10) * 150.0f - 700.0f;
        const float y = static_cast<float>(i / 10) * 150.0f - 400.0f;
        project.elements.push_back(new_element(project, Drawing{"Sun"}, {x, y}));
        project.elements.push_back(new_element(
            project, Text{fmt::format("Line {} of the script", i), 40.0f, handwriting_font},
            {x, y + 60.0f}));
    }
    return project;
}

}  // namespace tav::test
