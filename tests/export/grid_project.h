#pragma once

// A board of many small items in a grid, for the tests and the export benchmarks; needs no test
// framework.
#include <cstddef>
#include <string>

#include "model/project.h"

namespace tav::test {

// `columns` × `rows` items filling a wide board, in reading order: typeset words, handwritten
// words and line drawings in turn, each drawn in `draw_secs` with no pause, under one camera that
// frames the whole board and holds throughout (no drift, no punch-in, no zoom out at the end).
inline Project grid_project(std::size_t columns, std::size_t rows, float draw_secs) {
    Project project = new_project();
    project.camera_drift = false;
    project.punch_in = false;
    project.captions = false;
    project.zoom_out_at_end = false;
    const float cell_w = 1920.0f / static_cast<float>(columns);
    const float cell_h = 1080.0f / static_cast<float>(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t n = r * columns + c;
            const Vec2 at{(static_cast<float>(c) + 0.5f) * cell_w,
                          (static_cast<float>(r) + 0.5f) * cell_h};
            const std::string word = "w" + std::to_string(n);
            Kind kind = Drawing{"Light bulb"};
            if (n % 3 == 0) kind = Text{word, cell_h * 0.4f, "Clean"};
            if (n % 3 == 1) kind = Text{word, cell_h * 0.45f, handwriting_font};
            Element& item = project.elements.emplace_back(new_element(project, kind, at));
            if (n % 3 == 2) item.scale = cell_h / 300.0f;
            item.draw_secs = draw_secs;
            item.pause_secs = 0.0f;
            item.move_secs = 0.0f;
            item.camera = Camera{{960.0f, 540.0f}, 1.0f};
        }
    }
    return project;
}

}  // namespace tav::test
