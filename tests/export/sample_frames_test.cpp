// The sample as each export shape frames it, frame by frame: while a shot holds (an item drawing
// or pausing), every item on the board shows whole or not at all. Camera moves between shots may
// sweep past items.
#include <expected>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/offscreen_renderer.h"
#include "model/camera_path.h"
#include "model/shot_fit.h"
#include "model/timing.h"
#include "render/element_size.h"
#include "tests/export/sample_project.h"

namespace tav {
namespace {

// Whether the frame of `view` cuts `box`: part of it inside, part outside.
bool cut_by_frame(Shape shape, const Camera& view, BoardRect box) {
    const float hw = (shape == Shape::Wide ? 1920.0f : 1080.0f) / (2 * view.zoom);
    const float hh = (shape == Shape::Tall ? 1920.0f : 1080.0f) / (2 * view.zoom);
    const BoardRect frame{view.center.x - hw, view.center.y - hh, view.center.x + hw,
                          view.center.y + hh};
    constexpr float slack = 0.5f;
    const bool inside = box.min_x >= frame.min_x - slack && box.max_x <= frame.max_x + slack &&
                        box.min_y >= frame.min_y - slack && box.max_y <= frame.max_y + slack;
    const bool outside = box.max_x <= frame.min_x + slack || box.min_x >= frame.max_x - slack ||
                         box.max_y <= frame.min_y + slack || box.min_y >= frame.max_y - slack;
    return !inside && !outside;
}

TEST(SampleFrames, NoItemOnTheBoardIsCutWhileAShotHolds) {
    const std::expected<Project, std::string> sample = test::sample_project(TAV_SOURCE_DIR);
    ASSERT_TRUE(sample) << sample.error();
    for (const Shape shape : {Shape::Wide, Shape::Tall, Shape::Square}) {
        SCOPED_TRACE(static_cast<int>(shape));
        OffscreenOutput out = make_offscreen_renderer(*sample, 540, shape);
        const Project& p = out.project;
        const CameraPlan plan = plan_camera(p, item_measure(*out.renderer.fonts));
        const float end = plan.steps.back().step_end;
        BoardState s;
        std::vector<std::string> cuts;
        for (int frame = 0; 0.1f * static_cast<float>(frame) < end; ++frame) {
            const float t = 0.1f * static_cast<float>(frame);
            camera_at(p, plan, t, s);
            bool holds = false;
            for (const StepTimes& step : plan.steps)
                holds = holds || (t >= step.draw_start && t < step.step_end);
            if (!holds) continue;
            for (std::size_t i = 0; i < p.elements.size(); ++i) {
                const ItemState& item = s.items[i];
                if (item.progress > 0 && item.exit_progress < 1 &&
                    cut_by_frame(p.shape, s.view, item_box(p.elements[i], plan.sizes[i]))) {
                    cuts.push_back("item " + std::to_string(i) + " at " + std::to_string(t));
                }
            }
        }
        EXPECT_TRUE(cuts.empty()) << cuts.size() << " cut, first " << cuts.front();
    }
}

}  // namespace
}  // namespace tav
