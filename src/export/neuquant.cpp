#include "export/neuquant.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace tav {
namespace {

// The published algorithm's constants. Colours are held with 4 extra bits of precision; the
// frequencies and biases in 16-bit fixed point.
constexpr int netsize = NeuQuant::colours;
constexpr int netbiasshift = 4;
constexpr int ncycles = 100;
constexpr int intbiasshift = 16;
constexpr int intbias = 1 << intbiasshift;
constexpr int gammashift = 10;
constexpr int betashift = 10;
constexpr int beta = intbias >> betashift;
constexpr int betagamma = intbias << (gammashift - betashift);
constexpr int initrad = netsize >> 3;
constexpr int radiusbiasshift = 6;
constexpr int radiusbias = 1 << radiusbiasshift;
constexpr int initradius = initrad * radiusbias;
constexpr int radiusdec = 30;
constexpr int alphabiasshift = 10;
constexpr int initalpha = 1 << alphabiasshift;
constexpr int radbiasshift = 8;
constexpr int radbias = 1 << radbiasshift;
constexpr int alpharadbias = 1 << (alphabiasshift + radbiasshift);
// Steps through the samples: primes near 500, so that successive looks spread over the picture.
constexpr int prime1 = 499;
constexpr int prime2 = 491;
constexpr int prime3 = 487;
constexpr int prime4 = 503;

// The network while it learns: per neuron its colour (R, G, B, biased), how often it won and its
// bias against winning again.
struct Network {
    std::array<std::array<int, 3>, netsize> colour{};
    std::array<int, netsize> freq{};
    std::array<int, netsize> bias{};
    std::array<int, initrad> radpower{};
};

void init_network(Network& net) {
    for (int i = 0; i < netsize; ++i) {
        const int v = (i << (netbiasshift + 8)) / netsize;
        net.colour[i] = {v, v, v};
        net.freq[i] = intbias / netsize;
        net.bias[i] = 0;
    }
}

// The neuron to move: the one nearest to the colour once the frequent winners' bias counts.
// Every neuron's frequency decays and the nearest one's grows.
int contest(Network& net, int r, int g, int b) {
    int bestd = std::numeric_limits<int>::max();
    int bestbiasd = bestd;
    int bestpos = -1;
    int bestbiaspos = -1;
    for (int i = 0; i < netsize; ++i) {
        const std::array<int, 3>& n = net.colour[i];
        const int dist = std::abs(n[0] - r) + std::abs(n[1] - g) + std::abs(n[2] - b);
        if (dist < bestd) {
            bestd = dist;
            bestpos = i;
        }
        const int biasdist = dist - (net.bias[i] >> (intbiasshift - netbiasshift));
        if (biasdist < bestbiasd) {
            bestbiasd = biasdist;
            bestbiaspos = i;
        }
        const int betafreq = net.freq[i] >> betashift;
        net.freq[i] -= betafreq;
        net.bias[i] += betafreq << gammashift;
    }
    net.freq[bestpos] += beta;
    net.bias[bestpos] -= betagamma;
    return bestbiaspos;
}

void move_single(Network& net, int alpha, int i, int r, int g, int b) {
    std::array<int, 3>& n = net.colour[i];
    n[0] -= (alpha * (n[0] - r)) / initalpha;
    n[1] -= (alpha * (n[1] - g)) / initalpha;
    n[2] -= (alpha * (n[2] - b)) / initalpha;
}

// Moves the neighbours within `rad` of neuron i toward the colour, less the farther they are.
void move_neighbours(Network& net, int rad, int i, int r, int g, int b) {
    const int lo = std::max(i - rad, -1);
    const int hi = std::min(i + rad, netsize);
    int j = i + 1;
    int k = i - 1;
    int q = 0;
    while (j < hi || k > lo) {
        const int a = net.radpower[++q];
        auto move = [&](std::array<int, 3>& p) {
            p[0] -= (a * (p[0] - r)) / alpharadbias;
            p[1] -= (a * (p[1] - g)) / alpharadbias;
            p[2] -= (a * (p[2] - b)) / alpharadbias;
        };
        if (j < hi) move(net.colour[j++]);
        if (k > lo) move(net.colour[k--]);
    }
}

void set_radpower(Network& net, int rad, int alpha) {
    for (int i = 0; i < rad; ++i)
        net.radpower[i] = alpha * (((rad * rad - i * i) * radbias) / (rad * rad));
}

void learn(Network& net, std::span<const uint8_t> rgba, int sample_factor) {
    const int pixels = static_cast<int>(std::min<std::size_t>(rgba.size() / 4, 1 << 28));
    if (pixels < prime4) sample_factor = 1;
    const int alphadec = 30 + ((sample_factor - 1) / 3);
    const int samplepixels = pixels / sample_factor;
    const int delta = std::max(samplepixels / ncycles, 1);
    int alpha = initalpha;
    int radius = initradius;
    int rad = radius >> radiusbiasshift;
    if (rad <= 1) rad = 0;
    set_radpower(net, rad, alpha);

    int step = prime4;
    if (pixels < prime4) {
        step = 1;
    } else if (pixels % prime1 != 0) {
        step = prime1;
    } else if (pixels % prime2 != 0) {
        step = prime2;
    } else if (pixels % prime3 != 0) {
        step = prime3;
    }
    int at = 0;
    for (int i = 0; i < samplepixels;) {
        const uint8_t* p = rgba.data() + std::size_t(at) * 4;
        const int r = p[0] << netbiasshift;
        const int g = p[1] << netbiasshift;
        const int b = p[2] << netbiasshift;
        const int j = contest(net, r, g, b);
        move_single(net, alpha, j, r, g, b);
        if (rad != 0) move_neighbours(net, rad, j, r, g, b);
        at += step;
        if (at >= pixels) at -= pixels;
        ++i;
        if (i % delta == 0) {
            alpha -= alpha / alphadec;
            radius -= radius / radiusdec;
            rad = radius >> radiusbiasshift;
            if (rad <= 1) rad = 0;
            set_radpower(net, rad, alpha);
        }
    }
}

}  // namespace

NeuQuant learn_palette(std::span<const uint8_t> rgba_samples, int sample_factor) {
    // The network is some 5 KiB: on the heap, as an encoder thread's stack is the default one.
    auto net = std::make_unique<Network>();
    init_network(*net);
    learn(*net, rgba_samples, std::clamp(sample_factor, 1, 30));

    NeuQuant quant;
    for (int i = 0; i < netsize; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int v = (net->colour[i][c] + (1 << (netbiasshift - 1))) >> netbiasshift;
            quant.palette[std::size_t(i) * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            quant.sorted[i][c] = quant.palette[std::size_t(i) * 3 + c];
        }
        quant.sorted[i][3] = i;
    }

    // Sorted by green (selection sort, as published, so equal greens keep the same order), then
    // each green value's start: the middle of its run, or the next run's start.
    int previous = 0;
    int start = 0;
    for (int i = 0; i < netsize; ++i) {
        int smallest = i;
        for (int j = i + 1; j < netsize; ++j) {
            if (quant.sorted[j][1] < quant.sorted[smallest][1]) smallest = j;
        }
        std::swap(quant.sorted[i], quant.sorted[smallest]);
        const int green = quant.sorted[i][1];
        if (green != previous) {
            quant.green_start[previous] = (start + i) >> 1;
            for (int j = previous + 1; j < green; ++j)
                quant.green_start[j] = i;
            previous = green;
            start = i;
        }
    }
    quant.green_start[previous] = (start + netsize - 1) >> 1;
    for (int j = previous + 1; j < 256; ++j)
        quant.green_start[j] = netsize - 1;
    return quant;
}

uint8_t nearest_index(const NeuQuant& quant, uint8_t r, uint8_t g, uint8_t b) {
    // Outward from the colour's green in both directions; a side stops once its green alone is
    // as far as the best distance.
    int bestd = 1000;
    int best = 0;
    int i = quant.green_start[g];
    int j = i - 1;
    auto consider = [&](const std::array<int, 4>& p, int green_distance) {
        int dist = green_distance + std::abs(p[0] - r);
        if (dist >= bestd) return;
        dist += std::abs(p[2] - b);
        if (dist < bestd) {
            bestd = dist;
            best = p[3];
        }
    };
    while (i < netsize || j >= 0) {
        if (i < netsize) {
            const std::array<int, 4>& p = quant.sorted[i];
            const int dist = p[1] - g;
            if (dist >= bestd) {
                i = netsize;
            } else {
                ++i;
                consider(p, std::abs(dist));
            }
        }
        if (j >= 0) {
            const std::array<int, 4>& p = quant.sorted[j];
            const int dist = g - p[1];
            if (dist >= bestd) {
                j = -1;
            } else {
                --j;
                consider(p, std::abs(dist));
            }
        }
    }
    return static_cast<uint8_t>(best);
}

void map_to_palette(const NeuQuant& quant, std::span<const uint8_t> rgba, std::span<uint8_t> out) {
    const std::size_t pixels = std::min(rgba.size() / 4, out.size());
    // Boards are mostly runs of one colour: the last answer serves the next pixel of that colour.
    uint32_t last_colour = 0;
    uint8_t last_index = nearest_index(quant, 0, 0, 0);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        const uint32_t colour = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        if (colour != last_colour) {
            last_colour = colour;
            last_index = nearest_index(quant, p[0], p[1], p[2]);
        }
        out[i] = last_index;
    }
}

}  // namespace tav
