/*
 * Lays out and measures the same jobs on six threads, each with a context of its own, and expects
 * the sizes a single context measured beforehand. The threads only read `jobs`, and each writes to
 * its own element of `sizes`, so the test takes no lock. Results are checked after the inner block
 * ends, because destroying the `jthread`s joins them.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "gfx/text_mesh_p.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

TEST(FontThreads, ContextsOnSeveralThreadsLayOutAndMeasureAlike) {
    std::vector<LayoutJob> jobs = {
        test::text_job("Hello, world"),
        test::text_job("Typewriter text \u2603\n\U0001F600 on two rows", "Typewriter", 31.0f),
        test::text_job("A paragraph long enough to wrap over several rows of text", "Clean", 17.0f),
    };
    jobs[2].wrap_width = 120.0f;
    jobs[2].align = Align::center;

    std::vector<Vec2> expected;
    Fonts reference(test::test_fonts());
    for (const LayoutJob& job : jobs)
        expected.push_back(reference.measure(job).size);

    constexpr int thread_count = 6;
    constexpr int rounds = 3;
    // Sized before any thread starts, so the outer vector never reallocates while they write.
    std::vector<std::vector<Vec2>> sizes(thread_count);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([&jobs, &sizes, t] {
                Fonts fonts(test::test_fonts());
                for (int round = 0; round < rounds; ++round) {
                    fonts.begin_frame();
                    for (const LayoutJob& job : jobs) {
                        // Runs from 1.0 (`t` 0, round 0) to 3.0 (`t` 2, round 2); the expected
                        // size is the same at every scale.
                        const float scale = 1.0f + 0.5f * static_cast<float>(t % 3 + round);
                        const auto galley = fonts.layout(job, scale);
                        Mesh mesh;
                        append_text_mesh(*galley, {5.0f, 5.0f}, 0.1f * static_cast<float>(t), white,
                                         fonts.atlas().width, fonts.atlas().height, mesh);
                        fonts.take_atlas_delta();
                        sizes[t].push_back(galley->size);
                        sizes[t].push_back(fonts.measure(job).size);
                    }
                }
            });
        }
    }
    for (int t = 0; t < thread_count; ++t) {
        ASSERT_EQ(sizes[t].size(), jobs.size() * rounds * 2) << t;
        for (std::size_t i = 0; i < sizes[t].size(); ++i) {
            // Each job adds two sizes, one laid out and one measured: entry 9 is 9 / 2 = 4, and 4
            // % 3 gives job 1.
            EXPECT_EQ(sizes[t][i], expected[i / 2 % jobs.size()]) << "thread " << t << " #" << i;
        }
    }
}

}  // namespace
}  // namespace tav::gfx
