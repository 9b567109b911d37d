/*
 * Makes a project that renders quickly and saves it where the built program can be pointed at it:
 * a test takes one from still_board_project and hands it to write_project_in.
 */
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "model/project.h"
#include "model/project_file.h"
#include "tests/cli/program_run.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// A project that is cheap to render: one small drawing, then a still board until `length` s.
inline Project still_board_project(float length, Shape shape) {
    Project project = plain_project();
    project.shape = shape;
    project.background = {20, 40, 80};
    project.elements.push_back(new_element(project, Drawing{"Sun"}, {960.0f, 540.0f}));
    Element& sun = project.elements.back();
    sun.move_secs = 0.2f;
    sun.draw_secs = 0.3f;
    sun.pause_secs = 0.0f;
    // The drawing takes 0.2 + 0.3 + 0.0 = 0.5 s, so a `length` of 2 leaves a hold of 1.5 s. A
    // `length` under 0.5 would make the hold negative.
    project.end_hold_secs = length - 0.5f;
    return project;
}

inline std::filesystem::path write_project_in(const std::filesystem::path& folder,
                                              const Project& project) {
    const std::filesystem::path path = folder / "p.tavrodoc";
    const auto text = project_to_json(project);
    EXPECT_TRUE(text) << text.error();
    test::write_file(path, text.value_or(""));
    return path;
}

}  // namespace tav::test
