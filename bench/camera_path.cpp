// Time per frame of the camera path for projects of 50, 500 and 5,000 items, with the plan built
// once per project as the editor and the export do. The last line is the cost ratio of 5,000
// items to 500 (linear growth gives 10).
#include <chrono>
#include <cstdio>
#include <string>

#include <fmt/core.h>

#include "model/camera_path.h"
#include "model/measure.h"
#include "model/timing.h"

namespace camera_path_bench {
namespace {

using Clock = std::chrono::steady_clock;

const char* const topics[] = {"growth", "markets", "science", "weather", "history", "design"};

// Lays items out seven to a row. The cycles of different length mix the cases: item 13 is a text
// that both glides in and pulses, being 1 past a multiple of 4 and 3 past a multiple of 5.
tav::Project make_project(std::size_t count) {
    tav::Project p = tav::new_project();
    for (std::size_t i = 0; i < count; ++i) {
        const tav::Vec2 pos{static_cast<float>(i % 7) * 400.0f, static_cast<float>(i / 7) * 300.0f};
        tav::Kind kind = tav::Drawing{"lightbulb"};
        if (i % 3 != 2) {
            // Topic and number together repeat every 120 items, so larger projects hold the same
            // 80 texts again and again.
            kind = tav::Text{fmt::format("Big ideas about {} number {}", topics[i % 6], i % 40),
                             64.0f, "Clean"};
        }
        tav::Element e = tav::new_element(p, std::move(kind), pos);
        if (i % 4 == 1) e.reveal = tav::Reveal::Glide;
        if (i % 5 == 3) e.emphasis = tav::Emphasis::Pulse;
        if (i % 6 == 4) e.exit = tav::Exit::FadeOut;
        p.elements.push_back(std::move(e));
    }
    return p;
}

// Takes half the text size per byte as the width, so no font is needed: 31 bytes at size 64 and
// scale 1 give 992 x 64. std::get throws for a kind that is neither of fixed size nor a text.
tav::Size measure_item(const tav::Element& e) {
    if (auto fixed = tav::fixed_element_size(e)) return *fixed;
    const auto& text = std::get<tav::Text>(e.kind);
    return {0.5f * text.size * static_cast<float>(text.text.size()) * e.scale, text.size * e.scale};
}

struct Timing {
    double plan_us;
    double frame_us;
};

Timing time_project(std::size_t count) {
    const tav::Project project = make_project(count);
    const tav::ItemMeasure measure = tav::item_measure(&measure_item);

    auto start = Clock::now();
    int plans = 0;
    tav::CameraPlan plan;
    // Runs at least once, so the frames below have a plan even when a single one takes over 200
    // ms.
    do {
        plan = tav::plan_camera(project, measure);
        ++plans;
    } while (Clock::now() - start < std::chrono::milliseconds(200));
    const double plan_us =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / plans;

    // Frames spread over the whole video, as an export visits them.
    const float total = tav::timeline_secs(project);
    tav::BoardState state;
    long frames = 0;
    float checksum = 0.0f;
    start = Clock::now();
    do {
        // The clock is read once per 64 frames, which keeps its own cost out of the average.
        for (int f = 0; f < 64; ++f) {
            // Steps in thousandths of the video, jumping about instead of running forward: the
            // first batch starts at 0, 0.097 and 0.194 of the total, the second at 0.904. The end
            // itself is never reached.
            const float t = total * static_cast<float>((frames * 61 + f * 97) % 1000) / 1000.0f;
            tav::camera_at(project, plan, t, state);
            checksum += state.view.zoom;
        }
        frames += 64;
    } while (Clock::now() - start < std::chrono::milliseconds(400));
    const double frame_us =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    if (checksum == 0.0f) std::puts("");  // keeps the loop's work observable
    return {plan_us, frame_us};
}

}  // namespace

int main(int, char**) {
    double per_500 = 0.0;
    double per_5000 = 0.0;
    for (std::size_t count : {50u, 500u, 5000u}) {
        const Timing t = time_project(count);
        fmt::print("{:>5} items: {:9.2f} us per frame, plan {:10.1f} us once per change\n", count,
                   t.frame_us, t.plan_us);
        if (count == 500) per_500 = t.frame_us;
        if (count == 5000) per_5000 = t.frame_us;
    }
    // The goal is only printed; the exit status stays 0 whatever the ratio.
    fmt::print("camera_path: {:.2f} (goal: at most 12)\n", per_5000 / per_500);
    return 0;
}

}  // namespace camera_path_bench
