// Auto-direct (bold, on a copy of the project) and the production review of the result, against
// the save that every agent change ends with: project_to_json_pretty of the same project. The
// project has 200 items of every kind with texts, cards, drawings, voice clips and music, so every
// step and check has work. Also prints the review's own time per call, which the Director window
// spends on every frame, and the build of all twelve templates into one project with the real
// text measure. The last line is (direction + review) / save.
#include <cstdio>
#include <cstdlib>

#include <fmt/core.h>

#include "best_time.h"
#include "direction/auto_direct.h"
#include "direction/production_review.h"
#include "direction/template_table.h"
#include "direction/video_templates.h"
#include "model/project_file.h"
#include "render/element_size.h"
#include "tests/direction/direction_workload.h"

namespace direction_bench {
namespace {

// Keeps the compiler from dropping work whose result goes unused.
template <class T>
void keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace

int main(int, char**) {
    using namespace tav;
    const Project project = testing::direction_workload(200);
    Project directed = project;
    apply_direction(directed, true);
    if (review_project(directed).issues.empty() || !project_to_json_pretty(directed)) {
        std::fprintf(stderr, "The workload gave the review nothing to report or did not save.\n");
        return EXIT_FAILURE;
    }

    const double direction_ms = bench::best_ms([&] {
        Project copy = project;
        keep(apply_direction(copy, true));
        keep(review_project(copy));
    });
    // The copy alone, which the Director's run does not need: taken off the figure.
    const double copy_ms = bench::best_ms([&] {
        Project copy = project;
        keep(copy);
    });
    const double review_ms = bench::best_ms([&] { keep(review_project(directed)); });
    const double save_ms = bench::best_ms([&] { keep(project_to_json_pretty(directed)); });
    const double direct_and_review_ms = direction_ms - copy_ms;

    FontContext fonts = build_font_context({});
    const ItemMeasure measure = item_measure(fonts);
    bool built = true;
    const double templates_ms = bench::best_ms([&] {
        Project board = new_project();
        for (const VideoTemplate& video_template : VIDEO_TEMPLATES)
            built = built && build_from_template(board, video_template.key, {}, measure);
        keep(board);
    });
    if (!built) {
        std::fprintf(stderr, "A template failed to build.\n");
        return EXIT_FAILURE;
    }

    fmt::print("{} items: auto-direct and review {:.1f} us, the copy {:.1f} us\n",
               project.elements.size(), direct_and_review_ms * 1000.0, copy_ms * 1000.0);
    fmt::print("review alone: {:.1f} us per call\n", review_ms * 1000.0);
    fmt::print("all twelve templates into one project: {:.1f} ms\n", templates_ms);
    fmt::print("save (project_to_json_pretty): {:.1f} us\n", save_ms * 1000.0);
    fmt::print("direction: {:.2f} (goal: at most 1.0)\n", direct_and_review_ms / save_ms);
    return EXIT_SUCCESS;
}

}  // namespace direction_bench
