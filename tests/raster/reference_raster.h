#pragma once

// The rasteriser's rules written out one pixel and one step at a time, with none of the
// production code's shortcuts: which pixels a triangle covers by the exact test of every pixel of
// its box on the grid of 2^-24 pixel, everything else in 32-bit floats in the order the rules
// give. The yardstick that the production rasteriser must match byte for byte.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <variant>

#include "base/saturate.h"
#include "gfx/mesh.h"
#include "raster/soft_texture.h"

namespace tav::test {

// i modulo n, from 0 to n - 1 also for negative i.
inline int64_t reference_modulo(int64_t i, int64_t n) {
    return ((i % n) + n) % n;
}

inline int64_t reference_wrap(int64_t i, int64_t n, WrapMode wrap) {
    switch (wrap) {
        case WrapMode::repeat:
            return reference_modulo(i, n);
        case WrapMode::mirrored_repeat: {
            const int64_t m = reference_modulo(i, 2 * n);
            return m < n ? m : 2 * n - 1 - m;
        }
        case WrapMode::clamp:
        default:
            return std::clamp<int64_t>(i, 0, n - 1);
    }
}

// The shifted position: min(max(p, -65535), 65536) + 65536, a NaN taken as the low end.
inline float reference_shift(float p) {
    const float low = p > -65535.0f ? p : -65535.0f;
    return (low < 65536.0f ? low : 65536.0f) + 65536.0f;
}

// Bilinear sampling with integer weights, the sums kept in integers.
inline std::array<float, 4> reference_sample(const SoftTexture& texture, uint32_t level, float u,
                                             float v) {
    const TextureLevel& l = texture.levels[std::min<std::size_t>(level, texture.levels.size() - 1)];
    const float px = reference_shift(u * static_cast<float>(l.width) - 0.5f);
    const float py = reference_shift(v * static_cast<float>(l.height) - 0.5f);
    const auto ix = static_cast<int32_t>(px);
    const auto iy = static_cast<int32_t>(py);
    const int64_t x0 = reference_wrap(ix - 65536, l.width, texture.wrap);
    const int64_t x1 = reference_wrap(ix - 65536 + 1, l.width, texture.wrap);
    const int64_t y0 = reference_wrap(iy - 65536, l.height, texture.wrap);
    const int64_t y1 = reference_wrap(iy - 65536 + 1, l.height, texture.wrap);
    const auto fx = static_cast<uint32_t>((px - static_cast<float>(ix)) * 256.0f);
    const auto fy = static_cast<uint32_t>((py - static_cast<float>(iy)) * 256.0f);
    const auto at = [&](int64_t x, int64_t y) { return l.texels[y * l.width + x]; };
    const std::array<gfx::Color32, 4> taps{at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
    const std::array<uint32_t, 4> weights{(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy,
                                          fx * fy};
    std::array<float, 4> result{};
    for (int ch = 0; ch < 4; ++ch) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i) {
            const gfx::Color32 t = taps[i];
            const uint8_t bytes[4] = {t.r, t.g, t.b, t.a};
            sum += weights[i] * bytes[ch];
        }
        result[ch] = static_cast<float>(sum) / 65536.0f;
    }
    return result;
}

// Positions on the grid of 2^-24 pixel that decides which pixels a triangle covers, in pixels,
// however far: rounded to the nearest step, halves to even. A float of magnitude 0.5 or more is on
// the grid already. The rasteriser keeps the line of an edge reaching beyond 2^24 pixels to within
// 2^-25 pixel, so a centre nearer than that to such a line may go either way; the tests' scenes
// put none there but where the line passes exactly through it.
inline double reference_snap(float p) {
    const double steps = static_cast<double>(p) * 16777216.0;
    const double below = std::floor(steps);
    const double rest = steps - below;
    const bool up = rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0);
    return (below + (up ? 1.0 : 0.0)) / 16777216.0;
}

// a + b as s + e exactly (s the rounded sum).
inline void reference_two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double b_part = s - a;
    e = (a - (s - b_part)) + (b - b_part);
}

// The sign of (bx - ax)(cy - ay) - (by - ay)(cx - ax), exactly: each difference is split into a
// rounded part and its error, each product of parts into a rounded product and its error (by a
// fused multiply-add), and the sixteen terms are summed into a run of doubles that do not overlap,
// smallest first, whose last non-zero one has the sign of the whole.
inline int reference_cross_sign(double ax, double ay, double bx, double by, double cx, double cy) {
    double d[4][2];
    reference_two_sum(bx, -ax, d[0][0], d[0][1]);
    reference_two_sum(cy, -ay, d[1][0], d[1][1]);
    reference_two_sum(by, -ay, d[2][0], d[2][1]);
    reference_two_sum(cx, -ax, d[3][0], d[3][1]);
    double run[17];
    int length = 0;
    const auto add = [&](double term) {
        for (int i = 0; i < length; ++i) {
            double sum = 0.0;
            reference_two_sum(term, run[i], sum, run[i]);
            term = sum;
        }
        run[length++] = term;
    };
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double plus = d[0][i] * d[1][j];
            add(plus);
            add(std::fma(d[0][i], d[1][j], -plus));
            const double minus = -(d[2][i] * d[3][j]);
            add(minus);
            add(std::fma(-d[2][i], d[3][j], -minus));
        }
    }
    for (int i = length - 1; i >= 0; --i) {
        if (run[i] != 0.0) return run[i] > 0.0 ? 1 : -1;
    }
    return 0;
}

struct ReferenceEdge {
    float kx, ky, k0;
    float at(float x, float y) const { return ((kx * x) + (ky * y)) + k0; }
};

inline ReferenceEdge reference_edge(Vec2 p, Vec2 q) {
    return {-(q.y - p.y), q.x - p.x, -(p.y * (q.x - p.x) - p.x * (q.y - p.y))};
}

// An edge P->Q on the grid, its triangle on its left.
struct ReferenceGridEdge {
    double px, py, qx, qy;
    // Whether the centre of pixel (x, y) is on the triangle's side: E > 0, or E = 0 and the edge
    // goes down the screen or left along a row. The sign of E is exact.
    bool inside(int32_t x, int32_t y) const {
        const int e = reference_cross_sign(px, py, qx, qy, x + 0.5, y + 0.5);
        return e > 0 || (e == 0 && (qy > py || (qy == py && qx < px)));
    }
};

inline void reference_blend(uint8_t* p, const std::array<uint32_t, 4>& s) {
    if (s[3] == 255) {
        for (int ch = 0; ch < 4; ++ch)
            p[ch] = static_cast<uint8_t>(s[ch]);
        return;
    }
    for (int ch = 0; ch < 4; ++ch) {
        const uint32_t d = (255 - s[3]) * p[ch] + 128;
        p[ch] = static_cast<uint8_t>(std::min<uint32_t>(255, s[ch] + ((d + (d >> 8)) >> 8)));
    }
}

inline std::array<float, 4> reference_color(gfx::Color32 c) {
    return {float(c.r), float(c.g), float(c.b), float(c.a)};
}

inline void reference_triangle(const gfx::Vertex& v0, const gfx::Vertex& v1, const gfx::Vertex& v2,
                               const SoftTexture& texture, std::span<uint8_t> frame, uint32_t width,
                               int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
    const float x0 = v0.pos.x, y0 = v0.pos.y, x1 = v1.pos.x, y1 = v1.pos.y;
    const float x2 = v2.pos.x, y2 = v2.pos.y;
    float area = ((x1 - x0) * y2 - (y1 - y0) * x2) - (y0 * (x1 - x0) - x0 * (y1 - y0));
    if (std::fabs(area) < 0.000001f || std::isinf(area) || std::isnan(area)) return;

    // Coverage, on the grid, the edges ordered by the grid's own area.
    const double gx[3] = {reference_snap(x0), reference_snap(x1), reference_snap(x2)};
    const double gy[3] = {reference_snap(y0), reference_snap(y1), reference_snap(y2)};
    const int grid_area = reference_cross_sign(gx[0], gy[0], gx[1], gy[1], gx[2], gy[2]);
    if (grid_area == 0) return;
    const int second = grid_area > 0 ? 1 : 2;
    const int third = grid_area > 0 ? 2 : 1;
    const ReferenceGridEdge cover[3] = {{gx[0], gy[0], gx[second], gy[second]},
                                        {gx[second], gy[second], gx[third], gy[third]},
                                        {gx[third], gy[third], gx[0], gy[0]}};

    // Interpolation, in floats.
    const bool flip = area < 0.0f;
    const gfx::Vertex& a = v0;
    const gfx::Vertex& b = flip ? v2 : v1;
    const gfx::Vertex& c = flip ? v1 : v2;
    if (flip) area = -area;
    const ReferenceEdge bc = reference_edge(b.pos, c.pos);
    const ReferenceEdge ca = reference_edge(c.pos, a.pos);

    const int32_t tx0 =
        std::max(saturate_cast<int32_t>(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))), cx0);
    const int32_t tx1 =
        std::min(saturate_cast<int32_t>(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))), cx1);
    const int32_t ty0 =
        std::max(saturate_cast<int32_t>(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))), cy0);
    const int32_t ty1 =
        std::min(saturate_cast<int32_t>(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))), cy1);
    if (ty0 >= ty1 || tx0 >= tx1) return;

    const bool uniform_colors = a.color == b.color && a.color == c.color;
    const bool uniform_coords = a.uv == b.uv && a.uv == c.uv;
    uint32_t level = 0;
    if (texture.levels.size() >= 2 && !uniform_coords) {
        const float r = ((std::fabs((c.uv.y - a.uv.y) * (b.uv.x - a.uv.x) -
                                    (c.uv.x - a.uv.x) * (b.uv.y - a.uv.y)) *
                          static_cast<float>(texture.levels[0].width)) *
                         static_cast<float>(texture.levels[0].height)) /
                        area;
        if (r > 1.0f) level = saturate_cast<uint32_t>(0.5f * std::log2(r));
    }
    const std::array<float, 4> one_texel =
        uniform_coords ? reference_sample(texture, 0, a.uv.x, a.uv.y) : std::array<float, 4>{};
    std::array<uint32_t, 4> constant{};
    if (uniform_colors && uniform_coords) {
        const std::array<float, 4> ca_color = reference_color(a.color);
        for (int ch = 0; ch < 4; ++ch)
            constant[ch] = saturate_cast<uint32_t>((one_texel[ch] * ca_color[ch]) / 255.0f + 0.5f);
        if ((constant[0] | constant[1] | constant[2] | constant[3]) == 0) return;
    }
    const float inverse_area = 1.0f / area;
    const std::array<float, 4> color[3] = {reference_color(a.color), reference_color(b.color),
                                           reference_color(c.color)};

    // Pixels below 2^24 only, as the grid's limit requires.
    for (int32_t y = ty0; y < std::min(ty1, 1 << 24); ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        uint8_t* row = frame.data() + std::size_t(y) * width * 4;
        for (int32_t x = tx0; x < std::min(tx1, 1 << 24); ++x) {
            if (!cover[0].inside(x, y) || !cover[1].inside(x, y) || !cover[2].inside(x, y))
                continue;
            uint8_t* p = row + std::size_t(x) * 4;
            if (uniform_colors && uniform_coords) {
                reference_blend(p, constant);
                continue;
            }
            const float xc = static_cast<float>(x) + 0.5f;
            const float wa = bc.at(xc, yc) * inverse_area;
            const float wb = ca.at(xc, yc) * inverse_area;
            const float wc = (1.0f - wa) - wb;
            const std::array<float, 4> t =
                uniform_coords ? one_texel
                               : reference_sample(texture, level,
                                                  ((wa * a.uv.x) + (wb * b.uv.x)) + (wc * c.uv.x),
                                                  ((wa * a.uv.y) + (wb * b.uv.y)) + (wc * c.uv.y));
            std::array<uint32_t, 4> s{};
            for (int ch = 0; ch < 4; ++ch) {
                const float k = uniform_colors ? color[0][ch]
                                               : ((wa * color[0][ch]) + (wb * color[1][ch])) +
                                                     (wc * color[2][ch]);
                const float q = (k * t[ch]) * (1.0f / 255.0f) + 0.5f;
                s[ch] =
                    std::isnan(q) ? 0 : static_cast<uint32_t>(std::min(255.0f, std::max(0.0f, q)));
            }
            if ((s[0] | s[1] | s[2] | s[3]) == 0) continue;
            reference_blend(p, s);
        }
    }
}

// Draws the primitives into a width x height frame as one band.
inline void reference_rasterise(std::span<const gfx::ClippedPrimitive> primitives,
                                const TextureStore& textures, std::span<uint8_t> frame,
                                uint32_t width, uint32_t height) {
    for (const gfx::ClippedPrimitive& primitive : primitives) {
        const gfx::Mesh* mesh = gfx::mesh_of(primitive);
        if (mesh == nullptr) continue;
        const auto texture = textures.find(mesh->texture);
        if (texture == textures.end()) continue;
        const gfx::Rect& clip = primitive.clip;
        const int32_t cx0 = saturate_cast<int32_t>(std::floor(std::max(clip.min.x, 0.0f)));
        const int32_t cx1 =
            saturate_cast<int32_t>(std::ceil(std::min(clip.max.x, static_cast<float>(width))));
        const int32_t cy0 = saturate_cast<int32_t>(std::floor(std::max(clip.min.y, 0.0f)));
        const int32_t cy1 = std::min(
            saturate_cast<int32_t>(std::ceil(std::min(clip.max.y, static_cast<float>(height)))),
            static_cast<int32_t>(height));
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        for (std::size_t i = 0; i + 3 <= mesh->indices.size(); i += 3) {
            reference_triangle(mesh->vertices.at(mesh->indices[i]),
                               mesh->vertices.at(mesh->indices[i + 1]),
                               mesh->vertices.at(mesh->indices[i + 2]), texture->second, frame,
                               width, cx0, cx1, cy0, cy1);
        }
    }
}

}  // namespace tav::test
