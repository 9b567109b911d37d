#include "raster/tint_p.h"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

namespace tav {
namespace {

using simd4::Floats4;
using simd4::Ints4;
using simd4::Uints4;

// The whole-number path for white must give the float formula's byte for every bilinear sum the
// sampler can make; the sums that round differently lie at one fraction above 130, so all of them
// are tried, four at a time, in each channel.
TEST(Tint, WhiteTimesEverySampleSumMatchesTheFloatFormula) {
    const Floats4 white{255.0f, 255.0f, 255.0f, 255.0f};
    constexpr int32_t most = 255 * 65536;
    for (int32_t s = 0; s <= most; s += 4) {
        const Ints4 four = Ints4{0, 1, 2, 3} + s;
        const Ints4 sums = four > most ? Ints4{} + most : four;
        // Pixel i holds sum i in every channel, rotated so each channel sees each sum.
        std::array<Ints4, 4> channels;
        std::array<Floats4, 4> samples;
        for (int i = 0; i < 4; ++i) {
            channels[i] = Ints4{sums[i], sums[(i + 1) % 4], sums[(i + 2) % 4], sums[(i + 3) % 4]};
            samples[i] = simd4::to_floats(channels[i]) * (1.0f / 65536.0f);
        }
        const Uints4 exact = tint::tinted(white, samples);
        const Uints4 whole = tint::white_tinted(channels);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(whole[i], exact[i]) << "sums from " << s;
    }
}

}  // namespace
}  // namespace tav
