/*
 * Checks that Textures hands out ids that are not reused and collects changes until take_delta
 * removes them. Allocations and updates are gathered in order in the delta's set list, and
 * releases in its free list. The first test follows a fixed series of calls on one thread; the
 * second has many threads change textures while another keeps taking deltas, then joins what was
 * taken and checks the order for each texture and thread.
 */
#include "gfx/textures_store.h"

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tav::gfx {
namespace {

ColorImage image(uint32_t width, uint32_t height, Color32 color) {
    // Widened before multiplying, so the pixel count is not cut to 32 bits.
    return {width, height, std::vector<Color32>(static_cast<std::size_t>(width) * height, color)};
}

// Throws if the delta holds a coverage image, which fails the test. The reference points into the
// delta and must not outlive it.
const ColorImage& color_image(const ImageDelta& delta) {
    return std::get<ColorImage>(delta.image);
}

TEST(Textures, HandOutStableIdsAndEveryChangeInOrder) {
    Textures textures;
    const TextureId a = textures.alloc(image(2, 2, white), {});
    const TextureId b = textures.alloc(image(3, 1, black), {.wrap = Wrap::repeat});
    EXPECT_NE(a, b);
    EXPECT_EQ(a.kind, TextureId::Kind::user);
    EXPECT_EQ(b.kind, TextureId::Kind::user);
    // A position marks an update of part of the texture; the whole images queued by alloc have
    // none.
    textures.set(a, {image(1, 1, {9, 9, 9, 9}), {}, std::array<uint32_t, 2>{1, 0}});
    // This id is not from alloc: the caller names a managed texture by number and sets it
    // directly.
    const TextureId atlas = TextureId::managed(font_atlas_number);
    textures.set(atlas, {CoverageImage{2, 1, {1.0f, 0.5f}}, {.mipmaps = false}, std::nullopt});
    textures.free(b);

    TexturesDelta delta = textures.take_delta();
    // Two from alloc and two from set. Freeing b does not remove its queued image, so a consumer
    // has to apply the sets before the frees.
    ASSERT_EQ(delta.set.size(), 4u);
    EXPECT_EQ(delta.set[0].first, a);
    EXPECT_EQ(color_image(delta.set[0].second).width, 2u);
    EXPECT_FALSE(delta.set[0].second.pos.has_value());
    EXPECT_EQ(delta.set[1].first, b);
    EXPECT_EQ(delta.set[1].second.options.wrap, Wrap::repeat);
    EXPECT_EQ(delta.set[2].first, a);
    EXPECT_EQ(delta.set[2].second.pos, (std::array<uint32_t, 2>{1, 0}));
    EXPECT_EQ(color_image(delta.set[2].second).pixels[0], (Color32{9, 9, 9, 9}));
    EXPECT_EQ(delta.set[3].first, atlas);
    EXPECT_EQ(std::get<CoverageImage>(delta.set[3].second.image).coverage[1], 0.5f);
    EXPECT_FALSE(delta.set[3].second.options.mipmaps);
    EXPECT_EQ(delta.free, std::vector<TextureId>{b});
    // Taking a delta empties the queue, so each change is delivered once.
    EXPECT_TRUE(textures.take_delta().empty());

    // A freed id is never handed out again.
    const TextureId c = textures.alloc(image(1, 1, white), {});
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    textures.free(a);
    textures.free(c);
    delta = textures.take_delta();
    // Only c was set since the last take. a appears in the free list alone, and c in both lists of
    // the same delta.
    ASSERT_EQ(delta.set.size(), 1u);
    EXPECT_EQ(delta.set[0].first, c);
    EXPECT_EQ(delta.free, (std::vector<TextureId>{a, c}));
}

TEST(Textures, ManyThreadsChangeTexturesWhileOneConsumerTakes) {
    constexpr int threads = 8;
    constexpr int per_thread = 300;
    Textures textures;
    std::atomic<bool> painting{true};
    std::vector<TexturesDelta> taken;
    // Until the join below, only this thread touches taken, so the vector itself needs no lock.
    std::thread consumer([&] {
        while (painting)
            taken.push_back(textures.take_delta());
    });
    // Sized before the threads start. Each painter appends only to its own inner vector, and the
    // outer one never moves while they run.
    std::vector<std::vector<TextureId>> ids(threads);
    std::vector<std::thread> painters;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        painters.emplace_back([&textures, &ids, t] {
            for (int i = 0; i < per_thread; ++i) {
                // Red carries the thread's number and green tells a whole image (0) from a partial
                // one (1), so each change can be traced back from its pixel.
                const auto tag = static_cast<uint8_t>(t);
                const TextureId id = textures.alloc(image(2, 2, {tag, 0, 0, 255}), {});
                ids[t].push_back(id);
                textures.set(id,
                             {image(1, 1, {tag, 1, 0, 255}), {}, std::array<uint32_t, 2>{1, 1}});
                if (i % 2 == 1) textures.free(id);
            }
        });
    }
    for (std::thread& painter : painters)
        painter.join();
    // Cleared only after every painter has finished, so the consumer keeps taking for as long as
    // changes are made.
    painting = false;
    consumer.join();
    // Picks up whatever was queued after the consumer's last take. Without it the final changes
    // could be missing from the checks.
    taken.push_back(textures.take_delta());

    // Every id is new; each texture's whole image comes before its partial one, each thread's
    // textures in the order it made them, and a free never before the sets it follows.
    std::map<TextureId, std::vector<uint8_t>> steps;  // green of each set: 0 whole, 1 partial
    std::map<TextureId, std::size_t> last_set;        // which delta
    std::map<TextureId, std::size_t> freed;
    std::vector<std::vector<TextureId>> made(threads);
    // Deltas are walked in the order they were taken, so the lists built here keep the order a
    // consumer would see.
    for (std::size_t d = 0; d < taken.size(); ++d) {
        for (const auto& [id, delta] : taken[d].set) {
            const Color32 pixel = color_image(delta).pixels[0];
            steps[id].push_back(pixel.g);
            last_set[id] = d;
            if (pixel.g == 0) made[pixel.r].push_back(id);
        }
        for (const TextureId id : taken[d].free) {
            // emplace reports false for an id already present, so a texture freed twice fails
            // here.
            EXPECT_TRUE(freed.emplace(id, d).second);
        }
    }
    std::set<TextureId> distinct;
    for (int t = 0; t < threads; ++t) {
        // Compares order as well as contents: the whole images of one thread must arrive in the
        // order of its alloc calls, however the threads interleave.
        EXPECT_EQ(made[t], ids[t]) << t;
        distinct.insert(ids[t].begin(), ids[t].end());
        for (int i = 0; i < per_thread; ++i) {
            const TextureId id = ids[t][i];
            // An id that never arrived gets an empty list from operator[] and fails the comparison
            // too.
            EXPECT_EQ(steps[id], (std::vector<uint8_t>{0, 1}));
            EXPECT_EQ(freed.contains(id), i % 2 == 1);
            if (i % 2 == 1) {
                // Equal is allowed: a texture can be set and freed within one delta, where the
                // sets come first.
                EXPECT_GE(freed[id], last_set[id]);
            }
        }
    }
    // 8 × 300 = 2400 different ids, of which the odd half, 1200, were freed.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threads * per_thread));
    EXPECT_EQ(freed.size(), static_cast<std::size_t>(threads * per_thread / 2));
}

}  // namespace
}  // namespace tav::gfx
