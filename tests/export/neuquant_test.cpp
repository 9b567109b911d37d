/*
 * Checks that a palette learned from RGBA samples holds colours close to them, and that mapping to
 * it picks a nearest entry. The tests feed sample bytes to learn_palette, then read the packed
 * three-byte entries directly as a separate measure of what nearest_index and map_to_palette
 * return. Distance here is the sum of the three channel differences, and alpha takes no part. The
 * random tests use fixed seeds, so a failure repeats.
 */
#include "export/neuquant.h"

#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

int distance(const NeuQuant& quant, int index, int r, int g, int b) {
    const uint8_t* p = &quant.palette[std::size_t(index) * 3];
    return std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b);
}

int nearest_distance(const NeuQuant& quant, int r, int g, int b) {
    // The largest possible distance is 3 * 255 = 765, so the first entry replaces this start
    // value.
    int best = 1000;
    for (int i = 0; i < NeuQuant::colours; ++i)
        best = std::min(best, distance(quant, i, r, g, b));
    return best;
}

std::vector<uint8_t> random_samples(std::mt19937& random, std::size_t count) {
    std::vector<uint8_t> samples;
    for (std::size_t i = 0; i < count; ++i) {
        // The braces evaluate left to right, so a given seed puts the same bytes in the same
        // places.
        samples.insert(samples.end(),
                       {uint8_t(random()), uint8_t(random()), uint8_t(random()), 255});
    }
    return samples;
}

TEST(NeuQuant, WithoutSamplesThePaletteIsTheGreyRamp) {
    const NeuQuant quant = learn_palette({}, 10);
    for (int i = 0; i < NeuQuant::colours; ++i) {
        EXPECT_EQ(quant.palette[i * 3], i);
        EXPECT_EQ(quant.palette[i * 3 + 1], i);
        EXPECT_EQ(quant.palette[i * 3 + 2], i);
    }
    EXPECT_EQ(nearest_index(quant, 17, 17, 17), 17);
}

TEST(NeuQuant, LearnsTheColoursOfTheSamples) {
    const uint8_t colours[][3] = {{250, 250, 245}, {20, 20, 24}, {232, 112, 46}, {30, 90, 200}};
    std::vector<uint8_t> samples;
    for (int n = 0; n < 20000; ++n) {
        // The index runs 0, 3, 2, 1, 0 and then repeats, so the first colour gets 8000 of the
        // 20000 samples and the others 4000 apiece.
        const uint8_t* c = colours[(n * 7 + n / 5) % 4];
        samples.insert(samples.end(), {c[0], c[1], c[2], 255});
    }
    for (const int factor : {1, 10}) {
        const NeuQuant quant = learn_palette(samples, factor);
        for (const auto& c : colours) {
            EXPECT_LE(distance(quant, nearest_index(quant, c[0], c[1], c[2]), c[0], c[1], c[2]), 3)
                << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << " factor " << factor;
        }
    }
}

// The search outward from the colour's green finds a colour as near as the nearest of all.
TEST(NeuQuant, TheLookUpFindsANearestColour) {
    std::mt19937 random(7);
    for (const std::size_t count : {std::size_t{40}, std::size_t{3000}, std::size_t{60000}}) {
        const NeuQuant quant = learn_palette(random_samples(random, count), 10);
        for (int n = 0; n < 5000; ++n) {
            const int r = int(random() % 256), g = int(random() % 256), b = int(random() % 256);
            const int index = nearest_index(quant, uint8_t(r), uint8_t(g), uint8_t(b));
            // Two entries can be equally near, so the distances are compared and not the indices.
            EXPECT_EQ(distance(quant, index, r, g, b), nearest_distance(quant, r, g, b))
                << r << " " << g << " " << b;
        }
    }
}

// Mapping a frame, which reuses the answer along runs of one colour, agrees with looking up
// every pixel.
TEST(NeuQuant, MappingAFrameAgreesWithPixelByPixelLookUps) {
    std::mt19937 random(11);
    const NeuQuant quant = learn_palette(random_samples(random, 5000), 10);
    std::vector<uint8_t> frame;
    for (int run = 0; run < 300; ++run) {
        const std::vector<uint8_t> colour = random_samples(random, 1);
        const int length = 1 + int(random() % 9);
        for (int i = 0; i < length; ++i)
            frame.insert(frame.end(), colour.begin(), colour.end());
    }
    // The two black pixels differ in alpha alone and must map alike. The ninth byte makes no whole
    // pixel, and the division by 4 below leaves it out of mapped.
    frame.insert(frame.end(), {0, 0, 0, 255, 0, 0, 0, 0, 7});  // black twice, a partial pixel
    std::vector<uint8_t> mapped(frame.size() / 4, 99);
    map_to_palette(quant, frame, mapped);
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        EXPECT_EQ(mapped[i], nearest_index(quant, frame[i * 4], frame[i * 4 + 1], frame[i * 4 + 2]))
            << i;
    }
}

}  // namespace
}  // namespace tav
