#pragma once

// A board of 320 items for the export's tests and benchmarks: a 20 × 16 grid of short handwritten
// and typeset texts and line drawings, drawn one after another, every item's camera on the whole
// grid; needs no test framework.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include <fmt/core.h>

#include "model/project.h"
#include "model/shot_fit.h"
#include "render/fonts/builtin_fonts.h"

namespace tav::test {

// Every third item a drawing, the others alternately a handwritten and a typeset word, each drawn
// in `draw_secs` straight after the one before, all framed by one camera on the whole grid that
// holds throughout (no drift, punch-in or closing zoom-out).
inline Project grid_project(float draw_secs) {
    static constexpr std::size_t columns = 20;
    static constexpr std::size_t rows = 16;
    static constexpr Vec2 cell{260.0f, 180.0f};  // board units, about the frame's shape

    static constexpr std::array<const char*, 12> drawings{
        "Light bulb", "House", "Tree",  "Person", "Cloud",  "Sun",
        "Star",       "Heart", "Clock", "Gear",   "Rocket", "Trophy",
    };
    static constexpr std::array<const char*, 8> words{"Plan",  "Build", "Test", "Ship",
                                                      "Learn", "Share", "Grow", "Rest"};
    static constexpr std::array<Rgb, 4> fills{
        {{255, 196, 61}, {120, 190, 240}, {150, 210, 120}, {240, 140, 120}}};

    Project project = new_project();
    project.title = "Grid";
    project.camera_drift = false;
    project.punch_in = false;
    project.zoom_out_at_end = false;
    const Vec2 size{cell.x * columns, cell.y * rows};
    const Camera whole{
        {size.x / 2.0f, size.y / 2.0f},
        fit_zoom(project.shape, project.captions, size.x, size.y, shot_content_margin)};
    for (std::size_t i = 0; i < columns * rows; ++i) {
        const Vec2 pos{(static_cast<float>(i % columns) + 0.5f) * cell.x,
                       (static_cast<float>(i / columns) + 0.5f) * cell.y};
        Kind kind = Drawing{drawings[i / 3 % drawings.size()]};
        if (i % 3 == 1) {
            kind = Text{fmt::format("Idea {}", i / 3 + 1), 44.0f, std::string(pen_family)};
        } else if (i % 3 == 2) {
            kind = Text{words[i / 3 % words.size()], 44.0f, std::string(clean_family)};
        }
        Element item = new_element(project, std::move(kind), pos);
        if (std::holds_alternative<Drawing>(item.kind)) {
            item.scale = 0.6f;
            item.fill = fills[i / 3 % fills.size()];
        }
        item.draw_secs = draw_secs;
        item.pause_secs = 0.0f;
        item.move_secs = 0.0f;
        item.camera = whole;
        project.elements.push_back(std::move(item));
    }
    return project;
}

}  // namespace tav::test
