#include "raster/rasterise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/cpu_clones.h"
#include "base/saturate.h"
#include "raster/lanes_p.h"
#include "raster/pixel_lanes_p.h"
#include "raster/simd4_p.h"
#include "raster/tint_p.h"

namespace tav {
namespace {

using simd4::Floats4;
using simd4::Ints4;
using simd4::Uints4;

// The rows of a frame that one band owns.
struct BandRows {
    uint8_t* pixels;
    std::size_t stride;
    int32_t top;
    int32_t bottom;
    uint32_t width;
    // One per row when the columns drawn are noted, else null.
    WrittenColumns* written;
    PixelLanes lanes;

    uint8_t* row(int32_t y) const { return pixels + static_cast<std::size_t>(y - top) * stride; }
};

// The rows a run of a mesh's triangles reaches, so that a band passes over a run that misses it
// at one test instead of one per triangle. Every band walks every mesh, and most of a mesh lies
// outside any one band.
struct RunRows {
    float top;
    float bottom;
};

constexpr std::size_t triangles_per_run = 32;

// The runs of every mesh among `primitives`, one after another; others take none. A vertex whose
// height is not a number is left out (its triangles draw nothing), and a run with an index past
// the mesh's vertices reaches every row, so that every band meets the fault.
void measure_runs(std::span<const gfx::ClippedPrimitive> primitives, std::vector<RunRows>& runs) {
    runs.clear();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (const gfx::ClippedPrimitive& primitive : primitives) {
        const gfx::Mesh* mesh = gfx::mesh_of(primitive);
        if (mesh == nullptr) continue;
        const std::size_t vertex_count = mesh->vertices.size();
        const std::size_t index_count = mesh->indices.size() / 3 * 3;
        for (std::size_t run = 0; run < index_count; run += 3 * triangles_per_run) {
            const std::size_t end = std::min(run + 3 * triangles_per_run, index_count);
            RunRows rows{infinity, -infinity};
            for (std::size_t i = run; i < end; ++i) {
                const uint32_t index = mesh->indices[i];
                if (index >= vertex_count) {
                    rows = {-infinity, infinity};
                    break;
                }
                // A NaN fails both tests.
                const float y = mesh->vertices[index].pos.y;
                if (y < rows.top) rows.top = y;
                if (y > rows.bottom) rows.bottom = y;
            }
            runs.push_back(rows);
        }
    }
}

// Which pixels a triangle covers is decided exactly, on its corners snapped to a grid of 2^-24
// pixel, which holds every float of magnitude 0.5 or more as it is: two triangles that share an
// edge then see exactly opposite values along it, and the tie rule gives a centre on it to one of
// them, so that a mesh has neither cracks nor overlaps. Colours and texture coordinates are
// interpolated in floats (the `kx`, `ky` and `k0` of Triangle).
constexpr int grid_bits = 24;
constexpr int64_t grid = int64_t{1} << grid_bits;
constexpr int64_t half_step = grid / 2;  // a pixel centre's offset
// The grid holds positions within the box +-grid_limit pixels, and only pixels below grid_limit
// are drawn: grid values within 2^48, exact in doubles, and products of two of their differences
// within 2^98. An edge with an end beyond the box is cut to the box first (cut_to_box).
constexpr int32_t grid_limit = 1 << 24;

// Four doubles or 64-bit integers, lane by lane as Floats4 (two registers without AVX).
using Doubles4 = double __attribute__((vector_size(32)));
using Longs4 = int64_t __attribute__((vector_size(32)));

// Positions on the grid, lane by lane: held within +-grid_limit and rounded to the nearest step,
// halves to even; as whole numbers in doubles (exact) and in integers. Adding 1.5 x 2^52 rounds
// (in the default rounding mode) and leaves the whole number in the low bits. The positions are
// finite numbers.
[[gnu::always_inline]] inline void snapped(Doubles4 d, Doubles4& steps, Longs4& whole) {
    constexpr double limit = grid_limit;
    constexpr double round = 6755399441055744.0;  // 1.5 x 2^52
    d = d < -limit ? Doubles4{} - limit : d;
    d = d > limit ? Doubles4{} + limit : d;
    const Doubles4 rounded = d * static_cast<double>(grid) + round;
    steps = rounded - round;
    whole = (Longs4)rounded - std::bit_cast<int64_t>(round);
}

// A position on the grid, however far: rounded to the nearest step, halves to even, in pixels.
double on_grid(double p) {
    return std::nearbyint(p * static_cast<double>(grid)) / static_cast<double>(grid);
}

// What an edge P->Q with an end beyond the box leaves of the box: the line through it crosses the
// box, the box lies wholly on the triangle's side of it, or wholly on the other side.
enum class FarEdge { crosses, clear, blocks };

// Cuts the line through P and Q (on the grid, finite) to the box: on `crosses`, `ends` holds two
// points of the line within the box, on the grid, in the direction P->Q. An end well inside the
// box is kept as it is, so that the edge still passes exactly through it (a pixel centre where
// edges meet goes to one triangle), and the line runs on to the side of the box beyond it;
// otherwise both ends are on the box's sides, taken in an order of their own so that two
// triangles sharing the edge cut it alike. The points are found in quadruple precision (a
// position error under 2^-60 pixel up to 10^18 pixels) and rounded to the grid.
FarEdge cut_to_box(double px, double py, double qx, double qy, double (&ends)[4]) {
    using Quad = __float128;
    constexpr Quad box = grid_limit;
    constexpr double well_inside = grid_limit / 2;
    const auto kept = [](double x, double y) {
        return std::fabs(x) <= well_inside && std::fabs(y) <= well_inside;
    };
    const bool keep_p = kept(px, py), keep_q = !keep_p && kept(qx, qy);
    const bool swapped = keep_q || (!keep_p && (qx < px || (qx == px && qy < py)));
    const Quad ax = swapped ? qx : px, ay = swapped ? qy : py;
    const Quad dx = Quad(swapped ? px : qx) - ax, dy = Quad(swapped ? py : qy) - ay;
    // The line a + s d within the box for s from low to high; d is not zero.
    bool outside = false;
    bool bounded = false;
    Quad low = 0, high = 0;
    const auto bound = [&](Quad a, Quad d) {
        if (d == 0) {
            outside = outside || a < -box || a > box;
            return;
        }
        const Quad from = (-box - a) / d, to = (box - a) / d;
        const Quad lo = from < to ? from : to, hi = from < to ? to : from;
        low = bounded && low > lo ? low : lo;
        high = bounded && high < hi ? high : hi;
        bounded = true;
    };
    bound(ax, dx);
    bound(ay, dy);
    if (!outside && low < high) {
        const auto at = [](Quad a, Quad d, Quad s) {
            return on_grid(std::clamp(static_cast<double>(a + s * d), -double{box}, double{box}));
        };
        const bool keep = keep_p || keep_q;  // at s = 0
        const double from[2] = {keep ? double(ax) : at(ax, dx, low),
                                keep ? double(ay) : at(ay, dy, low)};
        const double to[2] = {at(ax, dx, high), at(ay, dy, high)};
        if (from[0] != to[0] || from[1] != to[1]) {
            const double(&p)[2] = swapped ? to : from;
            const double(&q)[2] = swapped ? from : to;
            ends[0] = p[0];
            ends[1] = p[1];
            ends[2] = q[0];
            ends[3] = q[1];
            return FarEdge::crosses;
        }
    }
    // The line passes the box (or only grazes it): the box is on the side its centre is on.
    const Quad centre = (Quad(qx) - px) * (0 - Quad(py)) - (Quad(qy) - py) * (0 - Quad(px));
    return centre > 0 ? FarEdge::clear : FarEdge::blocks;
}

// The three edges P->Q of a triangle on the grid (lanes 0 to 2), the triangle on their left, as
// functions of the pixel (x, y) with centre (Xc, Yc) = 2^24 (x, y) + 2^23:
// E = dx (Yc - Py) - dy (Xc - Px), exact in 128 bits. A centre with E = 0 is inside when the
// edge goes down the screen, or left along a row. Along a row E is 0 where
// x = (dx (Yc - Py) + dy (Px - 2^23)) / (2^24 dy), which the doubles estimate. An edge along a
// row, and lane 3, hold an edge that leaves every row alone: going down far right of the frame.
struct Cover {
    Doubles4 dx, py;   // exact
    Doubles4 offset;   // dy (Px - 2^23), rounded
    Doubles4 inverse;  // 1 / (2^24 dy), rounded
    Longs4 px_exact, py_exact, dx_exact, dy_exact;
    Ints4 down;  // all ones for dy > 0: the pixels left of where the edge crosses a row

    // Whether pixel x of the row whose centre is at yc on the grid is inside edge k.
    bool inside(int k, int64_t yc, int32_t x) const {
        const int64_t xc = x * grid + half_step;
        const __int128 value =
            __int128{dx_exact[k]} * (yc - py_exact[k]) - __int128{dy_exact[k]} * (xc - px_exact[k]);
        return value > 0 || (value == 0 && down[k] != 0);
    }
};

// A triangle ready to draw, its vertices ordered A, B, C with a positive area. The float edges
// B->C and C->A (each 0 on its edge and `area` at the opposite vertex) give the weights of A and
// B; `cover` holds the three edges on the grid, ordered by the grid's own area.
// What is used four pixels at a time is held in all four lanes.
struct Triangle {
    Floats4 kx[2];
    Floats4 k0[2];
    float ky[2];
    Cover cover;
    int32_t x0, x1, y0, y1;        // bounding box within the clip, ends excluded
    Doubles4 box_left, box_right;  // x0 - 0.5 and x1 + 0.5
    Floats4 inverse_area;
    Floats4 color[3][4];  // A, B, C, set when not every pixel takes `constant`
    Floats4 u[3];
    Floats4 v[3];
    bool uniform_color;
    bool uniform_coords;
    bool white;           // uniform colour 255, 255, 255, 255: a texel on 0..255 passes unchanged
    bool zero_source[4];  // a channel whose source is 0 at every pixel
    const TextureLevel* level;   // the level sampled per pixel
    std::array<float, 4> texel;  // the one texel when the coordinates are uniform
    Vec2 texel_uv;               // where `texel` was sampled, kept for the mesh's next triangle
    bool has_texel;
    uint8_t constant[4];  // the one colour when colours and coordinates are uniform
};

void set_edge(Triangle& t, int k, Vec2 p, Vec2 q) {
    t.kx[k] = simd4::broadcast(-(q.y - p.y));
    t.ky[k] = q.x - p.x;
    t.k0[k] = simd4::broadcast(-(p.y * (q.x - p.x) - p.x * (q.y - p.y)));
}

// Sets the three grid edges P->Q (lanes 0 to 2; lane 3 all zeros) of a triangle on their left,
// and narrows its rows to those an edge along a row allows; false when it has no rows.
bool set_edges(Triangle& t, Doubles4 x, Doubles4 y, Longs4 xi, Longs4 yi, Doubles4 qx, Doubles4 qy,
               Longs4 qxi, Longs4 qyi) {
    Cover& c = t.cover;
    const Longs4 dx = qxi - xi;
    const Longs4 dy = qyi - yi;
    const Doubles4 dy_double = qy - y;
    const Longs4 level = dy == 0;  // lane 3 too
    constexpr int64_t far = int64_t{1} << 62;
    c.dx = level ? Doubles4{} : qx - x;
    c.py = level ? Doubles4{} : y;
    c.offset = level ? Doubles4{} + static_cast<double>(far - half_step)
                     : dy_double * (x - static_cast<double>(half_step));
    c.inverse = 1.0 / ((level ? Doubles4{} + 1.0 : dy_double) * static_cast<double>(grid));
    c.px_exact = level ? Longs4{} + far : xi;
    c.py_exact = level ? Longs4{} : yi;
    c.dx_exact = level ? Longs4{} : dx;
    c.dy_exact = level ? Longs4{} + 1 : dy;
    c.down = __builtin_convertvector(level | (dy > 0), Ints4);
    for (int k = 0; k < 3; ++k) {
        if (level[k] == 0) continue;
        // Along a row at Py, the triangle below it when it goes right (E > 0: Yc > Py) and above
        // it, the row through it included, when it goes left.
        const auto below = static_cast<int32_t>((yi[k] - half_step) >> grid_bits) + 1;  // floor
        if (dx[k] > 0) {
            t.y0 = std::max(t.y0, below);
        } else {
            t.y1 = std::min(t.y1, below);
        }
    }
    return t.y0 < t.y1;
}

// set_cover for a triangle with a corner beyond the box: the edges with an end beyond it are cut
// to it. Its pixels lie within the box, where only the lines of the edges matter.
[[gnu::noinline]] bool set_far_cover(Triangle& t, Vec2 p0, Vec2 p1, Vec2 p2) {
    using Quad = __float128;
    double x[3] = {on_grid(p0.x), on_grid(p1.x), on_grid(p2.x)};
    double y[3] = {on_grid(p0.y), on_grid(p1.y), on_grid(p2.y)};
    const Quad area =
        (Quad(x[1]) - x[0]) * (Quad(y[2]) - y[0]) - (Quad(y[1]) - y[0]) * (Quad(x[2]) - x[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }
    constexpr double box = grid_limit;
    const auto within = [](double p) { return p >= -box && p <= box; };
    Doubles4 px{}, py{}, qx{}, qy{};
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        double ends[4] = {x[k], y[k], x[n], y[n]};
        if (!(within(x[k]) && within(y[k]) && within(x[n]) && within(y[n]))) {
            switch (cut_to_box(x[k], y[k], x[n], y[n], ends)) {
                case FarEdge::crosses:
                    break;
                case FarEdge::clear:  // the box's right side, going down: every pixel is left of it
                    ends[0] = box;
                    ends[1] = -box;
                    ends[2] = box;
                    ends[3] = box;
                    break;
                case FarEdge::blocks:
                    return false;
            }
        }
        px[k] = ends[0];
        py[k] = ends[1];
        qx[k] = ends[2];
        qy[k] = ends[3];
    }
    Doubles4 sx, sy, sqx, sqy;
    Longs4 xi, yi, qxi, qyi;
    snapped(px, sx, xi);
    snapped(py, sy, yi);
    snapped(qx, sqx, qxi);
    snapped(qy, sqy, qyi);
    return set_edges(t, sx, sy, xi, yi, sqx, sqy, qxi, qyi);
}

// Sets the grid edges of the triangle (p0, p1, p2), and narrows its rows to those an edge along a
// row allows; false when on the grid it has no area, or no rows. The positions are finite.
bool set_cover(Triangle& t, Vec2 p0, Vec2 p1, Vec2 p2) {
    const Floats4 xs{p0.x, p1.x, p2.x, 0.0f};
    const Floats4 ys{p0.y, p1.y, p2.y, 0.0f};
    constexpr float limit = grid_limit;
    if (simd4::lane_bits((xs < -limit) | (xs > limit) | (ys < -limit) | (ys > limit)) != 0)
        [[unlikely]] {
        return set_far_cover(t, p0, p1, p2);
    }
    Doubles4 x, y;
    Longs4 xi, yi;
    snapped(__builtin_convertvector(xs, Doubles4), x, xi);
    snapped(__builtin_convertvector(ys, Doubles4), y, yi);
    const __int128 area =
        __int128{xi[1] - xi[0]} * (yi[2] - yi[0]) - __int128{yi[1] - yi[0]} * (xi[2] - xi[0]);
    if (area == 0) return false;
    if (area < 0) {
        x = __builtin_shufflevector(x, x, 0, 2, 1, 3);
        y = __builtin_shufflevector(y, y, 0, 2, 1, 3);
        xi = __builtin_shufflevector(xi, xi, 0, 2, 1, 3);
        yi = __builtin_shufflevector(yi, yi, 0, 2, 1, 3);
    }
    return set_edges(t, x, y, xi, yi, __builtin_shufflevector(x, x, 1, 2, 0, 3),
                     __builtin_shufflevector(y, y, 1, 2, 0, 3),
                     __builtin_shufflevector(xi, xi, 1, 2, 0, 3),
                     __builtin_shufflevector(yi, yi, 1, 2, 0, 3));
}

void set_color(Floats4 (&out)[4], gfx::Color32 c) {
    out[0] = simd4::broadcast(c.r);
    out[1] = simd4::broadcast(c.g);
    out[2] = simd4::broadcast(c.b);
    out[3] = simd4::broadcast(c.a);
}

// Sets up the triangle (v0, v1, v2) for drawing within the clip box; false when it draws nothing.
bool set_up(Triangle& t, const gfx::Vertex& v0, const gfx::Vertex& v1, const gfx::Vertex& v2,
            const SoftTexture& texture, int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
    // The box first: most triangles lie outside a band. The float tests skip only what the
    // whole-pixel box skips, or, for a NaN position, what the area test skips.
    const float min_y = std::min({v0.pos.y, v1.pos.y, v2.pos.y});
    const float max_y = std::max({v0.pos.y, v1.pos.y, v2.pos.y});
    if (max_y <= static_cast<float>(cy0) || min_y >= static_cast<float>(cy1)) return false;
    t.y0 = std::max(saturate_cast<int32_t>(std::floor(min_y)), cy0);
    t.y1 = std::min(saturate_cast<int32_t>(std::ceil(max_y)), cy1);
    if (t.y0 >= t.y1) return false;
    t.x0 =
        std::max(saturate_cast<int32_t>(std::floor(std::min({v0.pos.x, v1.pos.x, v2.pos.x}))), cx0);
    t.x1 =
        std::min(saturate_cast<int32_t>(std::ceil(std::max({v0.pos.x, v1.pos.x, v2.pos.x}))), cx1);
    if (t.x0 >= t.x1) return false;
    t.box_left = Doubles4{} + (static_cast<double>(t.x0) - 0.5);
    t.box_right = Doubles4{} + (static_cast<double>(t.x1) + 0.5);

    const float x0 = v0.pos.x, y0 = v0.pos.y, x1 = v1.pos.x, y1 = v1.pos.y;
    const float x2 = v2.pos.x, y2 = v2.pos.y;
    float area = ((x1 - x0) * y2 - (y1 - y0) * x2) - (y0 * (x1 - x0) - x0 * (y1 - y0));
    if (!(std::fabs(area) >= 0.000001f) || std::isinf(area)) return false;

    if (!set_cover(t, v0.pos, v1.pos, v2.pos)) return false;

    const gfx::Vertex& a = v0;
    const gfx::Vertex& b = area < 0.0f ? v2 : v1;
    const gfx::Vertex& c = area < 0.0f ? v1 : v2;
    area = std::fabs(area);
    set_edge(t, 0, b.pos, c.pos);
    set_edge(t, 1, c.pos, a.pos);

    t.uniform_color = a.color == b.color && a.color == c.color;
    t.uniform_coords = a.uv == b.uv && a.uv == c.uv;
    uint32_t level = 0;
    if (texture.levels.size() >= 2 && !t.uniform_coords) {
        const float w0 = static_cast<float>(texture.levels.front().width);
        const float h0 = static_cast<float>(texture.levels.front().height);
        const float uv_area =
            (c.uv.y - a.uv.y) * (b.uv.x - a.uv.x) - (c.uv.x - a.uv.x) * (b.uv.y - a.uv.y);
        const float r = ((std::fabs(uv_area) * w0) * h0) / area;
        if (r > 1.0f) level = saturate_cast<uint32_t>(0.5f * std::log2(r));
    }
    t.level = &texture.levels[std::min<std::size_t>(level, texture.levels.size() - 1)];
    if (t.uniform_coords && !(t.has_texel && t.texel_uv == a.uv)) {
        t.texel = texture.sample(0, a.uv.x, a.uv.y);
        t.texel_uv = a.uv;
        t.has_texel = true;
    }
    if (t.uniform_color && t.uniform_coords) {
        const uint8_t ca[4] = {a.color.r, a.color.g, a.color.b, a.color.a};
        for (int ch = 0; ch < 4; ++ch) {
            t.constant[ch] = saturate_cast<uint8_t>((t.texel[ch] * ca[ch]) / 255.0f + 0.5f);
        }
        if ((t.constant[0] | t.constant[1] | t.constant[2] | t.constant[3]) == 0) return false;
    } else {
        t.white = t.uniform_color && a.color == gfx::white;
        const uint32_t any_color = std::bit_cast<uint32_t>(a.color) |
                                   std::bit_cast<uint32_t>(b.color) |
                                   std::bit_cast<uint32_t>(c.color);
        for (int ch = 0; ch < 4; ++ch) {
            // (c * t) / 255 + 0.5 truncates to 0 when c or t is 0, and a NaN is 0 too.
            t.zero_source[ch] =
                (any_color >> (8 * ch) & 255) == 0 || (t.uniform_coords && t.texel[ch] == 0.0f);
        }
        set_color(t.color[0], a.color);
        set_color(t.color[1], b.color);
        set_color(t.color[2], c.color);
        const gfx::Vertex* abc[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            t.u[i] = simd4::broadcast(abc[i]->uv.x);
            t.v[i] = simd4::broadcast(abc[i]->uv.y);
        }
        t.inverse_area = simd4::broadcast(1.0f / area);
    }
    return true;
}

// The end of the pixels of row y left of edge k (going down) or the start of those right of it,
// within lo..hi, found by testing the pixels from x on: for where the edge crosses the row on or
// beside a pixel's centre, too near for its estimate to tell.
[[gnu::noinline]] int32_t settled_bound(const Cover& c, int k, int32_t y, int32_t x, int32_t lo,
                                        int32_t hi) {
    const int64_t yc = y * grid + half_step;
    const auto inside = [&c, k, yc](int32_t at) { return c.inside(k, yc, at); };
    x = std::clamp(x, lo, hi);
    if (c.down[k] != 0) {
        while (x < hi && inside(x))
            ++x;
        while (x > lo && !inside(x - 1))
            --x;
    } else {
        while (x > lo && inside(x - 1))
            --x;
        while (x < hi && !inside(x))
            ++x;
    }
    return x;
}

// The first and last covered pixel of row y; false when the row draws nothing. Each edge bounds
// the row on one side of c, where it crosses the row: the pixels left of c (an edge going down)
// or right of it (going up), so up to floor(c) + 1 or from there. c is estimated in doubles from
// the exact grid values, off by under 2^-23 pixel within the frame (a tie moves it by at most
// 2^-24), and held within half a pixel beyond the box, which keeps floor(c) + 1 where it matters;
// floor(c) is exact unless c lies within 2^-20 of a whole number, and then the pixels beside it
// are tested. The three edges are estimated at once, lane by lane.
[[gnu::always_inline]] inline bool row_span(const Triangle& t, int32_t y, int32_t& first_inside,
                                            int32_t& last_inside) {
    constexpr double near_whole = 1.0 / (1 << 20);
    const Cover& c = t.cover;
    const Doubles4 yc =
        Doubles4{} + (static_cast<double>(y) * static_cast<double>(grid) + half_step);
    Doubles4 crossing = (c.dx * (yc - c.py) + c.offset) * c.inverse;
    crossing = crossing < t.box_left ? t.box_left : crossing;
    crossing = crossing > t.box_right ? t.box_right : crossing;
    const Doubles4 shifted = crossing + 1.0;  // above 0, so the conversion takes the floor
    Ints4 bounds = __builtin_convertvector(shifted, Ints4);
    const Doubles4 fraction = shifted - __builtin_convertvector(bounds, Doubles4);
    const Ints4 near =
        __builtin_convertvector((fraction <= near_whole) | (fraction >= 1.0 - near_whole), Ints4);
    if (simd4::lane_bits(near) != 0) [[unlikely]] {
        for (int k = 0; k < 3; ++k) {
            if (near[k] != 0) bounds[k] = settled_bound(c, k, y, bounds[k], t.x0, t.x1);
        }
    }
    const Ints4 ends = c.down ? bounds : Ints4{} + t.x1;
    const Ints4 starts = c.down ? Ints4{} + t.x0 : bounds;
    const int32_t lo = std::max({starts[0], starts[1], starts[2]});
    const int32_t hi = std::min({ends[0], ends[1], ends[2], t.x1});
    if (lo >= hi) return false;
    first_inside = lo;
    last_inside = hi - 1;
    return true;
}

// Four pixels, R, G, B, A each, as bytes and widened to 16 bits.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Shorts16 = uint16_t __attribute__((vector_size(32)));

// min(255, r) lane by lane, as bytes; r is below 32768. SSE2's signed-to-unsigned pack is this.
[[gnu::always_inline]] inline Bytes16 saturated_bytes(const Shorts16& r) {
#ifdef __SSE2__
    using Shorts8 = uint16_t __attribute__((vector_size(16)));
    const Shorts8 low = __builtin_shufflevector(r, r, 0, 1, 2, 3, 4, 5, 6, 7);
    const Shorts8 high = __builtin_shufflevector(r, r, 8, 9, 10, 11, 12, 13, 14, 15);
    return (Bytes16)_mm_packus_epi16((__m128i)low, (__m128i)high);
#else
    return __builtin_convertvector(r > 255 ? Shorts16{} + 255 : r, Bytes16);
#endif
}

// Premultiplied "over" with the destination share rounded to nearest, saturating, for four
// pixels: d = (255 - s_A) * p + 128, p = min(255, s + ((d + (d >> 8)) >> 8)), all within 16 bits.
// An opaque source comes out as itself and an all-zero one leaves the pixel unchanged.
[[gnu::always_inline]] inline Bytes16 blend4(Bytes16 destination, Bytes16 source) {
    const Shorts16 p = __builtin_convertvector(destination, Shorts16);
    const Shorts16 s = __builtin_convertvector(source, Shorts16);
    const Shorts16 keep =
        255 - __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const Shorts16 d = keep * p + 128;
    const Shorts16 r = s + ((d + (d >> 8)) >> 8);
    return saturated_bytes(r);
}

// Blends `source` over `count` pixels (up to 4) from p.
[[gnu::always_inline]] inline void blend_pixels(uint8_t* p, Bytes16 source, int32_t count) {
    Bytes16 destination{};
    if (count == 4) {
        std::memcpy(&destination, p, 16);
        const Bytes16 result = blend4(destination, source);
        std::memcpy(p, &result, 16);
        return;
    }
    std::memcpy(&destination, p, 4 * count);
    const Bytes16 result = blend4(destination, source);
    std::memcpy(p, &result, 4 * count);
}

// Calls draw_row(row, kyyc, first, last) for every row of the triangle that draws something: its
// pixels first..last, with kyyc holding Ky * yc of the float edges. Notes the columns in the
// band's written columns, when it has them.
template <class DrawRow>
[[gnu::always_inline]] inline void for_each_row(const Triangle& t, const BandRows& band,
                                                DrawRow&& draw_row) {
    for (int32_t y = t.y0; y < t.y1; ++y) {
        int32_t first = 0;
        int32_t last = 0;
        if (!row_span(t, y, first, last)) continue;
        if (band.written != nullptr) {
            WrittenColumns& written = band.written[y - band.top];
            written.first = std::min(written.first, first);
            written.last = std::max(written.last, last);
        }
        const float yc = static_cast<float>(y) + 0.5f;
        const float kyyc[2] = {t.ky[0] * yc, t.ky[1] * yc};
        draw_row(band.row(y), kyyc, first, last);
    }
}

void draw_constant(const Triangle& t, const BandRows& band) {
    if (t.constant[3] == 255) {
        for_each_row(t, band, [&t](uint8_t* row, const float(&)[2], int32_t first, int32_t last) {
            for (int32_t x = first; x <= last; ++x)
                std::memcpy(row + 4 * x, t.constant, 4);
        });
        return;
    }
    Bytes16 source;
    for (int i = 0; i < 16; ++i)
        source[i] = t.constant[i % 4];
    for_each_row(t, band, [source](uint8_t* row, const float(&)[2], int32_t first, int32_t last) {
        for (int32_t x = first; x <= last; x += 4)
            blend_pixels(row + 4 * x, source, std::min(last - x + 1, 4));
    });
}

// Stores N source pixels (as words R | G << 8 | B << 16 | A << 24) over `count` pixels from p,
// plainly when all of them are opaque.
template <int N>
[[gnu::always_inline]] inline void put_pixels(uint8_t* p, lanes::Uints<N> words, int32_t count) {
    if (count == N && lanes::all<N>(words >> 24 == 255u)) {
        std::memcpy(p, &words, sizeof words);
    } else if (!lanes::all<N>(words == 0u)) {  // an all-zero source leaves the pixels unchanged
        for (int k = 0; k < N / 4 && 4 * k < count; ++k) {
            blend_pixels(p + 16 * k, std::bit_cast<Bytes16>(lanes::four(words, k)),
                         std::min(count - 4 * k, 4));
        }
    }
}

// Channel by channel, trunc(min(255, max(0, c × t / 255 + 0.5))) (NaN to 0) as words, leaving
// out the channels whose source is 0 at every pixel.
template <int N>
[[gnu::always_inline]] inline lanes::Uints<N> tinted_words(const lanes::Floats<N> (&color)[4],
                                                           const lanes::Floats<N> (&texel)[4],
                                                           const bool (&zero_source)[4]) {
    using Floats = lanes::Floats<N>;
    lanes::Uints<N> words{};
    for (int ch = 0; ch < 4; ++ch) {
        if (zero_source[ch]) continue;
        Floats q = (color[ch] * texel[ch]) * tint::inverse_255 + 0.5f;
        q = lanes::min_or_second<N>(lanes::max_or_second<N>(q, Floats{}), Floats{} + 255.0f);
        words |= __builtin_convertvector(lanes::to_ints<N>(q), lanes::Uints<N>) << (8 * ch);
    }
    return words;
}

// The triangle's pixels N at a time, with weights, colours and texels per pixel. Every lane does
// what it would in the other width, so four and eight lanes give the same bytes.
template <int N, bool UniformColor, bool UniformCoords>
[[gnu::always_inline]] inline void draw_interpolated(const Triangle& t, WrapMode wrap,
                                                     const BandRows& band) {
    using Floats = lanes::Floats<N>;
    using Ints = lanes::Ints<N>;
    using Uints = lanes::Uints<N>;
    namespace detail = soft_texture_detail;
    // Copies that the stores to the frame cannot alias, made once per triangle; the triangle
    // holds each in four lanes.
    const auto wide = [] [[gnu::always_inline]] (Floats4 v) { return lanes::broadcast<N>(v[0]); };
    const Floats kx[2] = {wide(t.kx[0]), wide(t.kx[1])};
    const Floats k0[2] = {wide(t.k0[0]), wide(t.k0[1])};
    const Floats inverse_area = wide(t.inverse_area);
    const Floats u_abc[3] = {wide(t.u[0]), wide(t.u[1]), wide(t.u[2])};
    const Floats v_abc[3] = {wide(t.v[0]), wide(t.v[1]), wide(t.v[2])};
    Floats color[3][4];
    Floats texel[4];
    bool zero_source[4];
    for (int ch = 0; ch < 4; ++ch) {
        for (int i = 0; i < 3; ++i)
            color[i][ch] = wide(t.color[i][ch]);
        texel[ch] = lanes::broadcast<N>(t.texel[ch]);
        zero_source[ch] = t.zero_source[ch];
    }
    const TextureLevel& level = *t.level;
    const detail::LevelSize<N> level_size = detail::level_size<N>(level);
    const bool white = t.white;
    const Floats4 tint_color{t.color[0][0][0], t.color[0][1][0], t.color[0][2][0],
                             t.color[0][3][0]};
    for_each_row(t, band, [&](uint8_t* row, const float(&kyyc)[2], int32_t first, int32_t last) {
        const Floats kyyc_bc = lanes::broadcast<N>(kyyc[0]), kyyc_ca = lanes::broadcast<N>(kyyc[1]);
        // Pixels x.. (their numbers in xs), `count` of them: N but at the row's end.
        const auto pixels = [&] [[gnu::always_inline]] (int32_t x, Ints xs, int32_t count) {
            uint8_t* p = row + 4 * x;
            const Floats xc = lanes::to_floats<N>(xs) + 0.5f;
            const Floats wa = ((kx[0] * xc + kyyc_bc) + k0[0]) * inverse_area;
            const Floats wb = ((kx[1] * xc + kyyc_ca) + k0[1]) * inverse_area;
            const Floats wc = (1.0f - wa) - wb;
            if constexpr (!UniformCoords) {
                const Floats u = ((wa * u_abc[0]) + (wb * u_abc[1])) + (wc * u_abc[2]);
                const Floats v = ((wa * v_abc[0]) + (wb * v_abc[1])) + (wc * v_abc[2]);
                if constexpr (UniformColor) {
                    const detail::Taps<N> taps = detail::taps(level_size, u, v);
                    Uints words;
                    if (!detail::texels_at_taps(level, level_size, taps, words)) {
                        const detail::Corners<N> corners =
                            detail::corners(level, wrap, taps, count);
                        // Clear texels all round sample to clear pixels, which change nothing:
                        // the empty parts of pictures, vector art and the hand.
                        if (lanes::all<N>((corners.t00 | corners.t10 | corners.t01 | corners.t11) ==
                                          0u)) {
                            return;
                        }
                        // Bilinear samples go four pixels at a time, each in its own register.
                        Uints4 fours[N / 4];
                        for (int k = 0; k < N / 4; ++k) {
                            const detail::Corners4 q = detail::four(corners, k);
                            fours[k] = white ? tint::white_tinted(detail::bilinear_sums(q))
                                             : tint::tinted(tint_color, detail::bilinear_pixels(q));
                        }
                        if constexpr (N == 4) {
                            put_pixels<N>(p, fours[0], count);
                        } else {
                            put_pixels<N>(p, lanes::joined(fours[0], fours[1]), count);
                        }
                        return;
                    }
                    if (white) {  // whole-number texels times white come out as themselves
                        put_pixels<N>(p, words, count);
                        return;
                    }
                    if (lanes::all<N>(words == 0u)) return;
                    const Floats channels[4] = {
                        detail::channel<N>(words, 0), detail::channel<N>(words, 1),
                        detail::channel<N>(words, 2), detail::channel<N>(words, 3)};
                    put_pixels<N>(p, tinted_words<N>(color[0], channels, zero_source), count);
                    return;
                }
                for (int k = 0; k < N / 4 && 4 * k < count; ++k) {
                    const std::array<Floats4, 4> sample =
                        detail::sample4(level, wrap, lanes::four(u, k), lanes::four(v, k),
                                        std::min(count - 4 * k, 4));
                    for (int ch = 0; ch < 4; ++ch) {
                        if constexpr (N == 4) {
                            texel[ch] = sample[ch];
                        } else if (k == 0) {
                            texel[ch] = lanes::joined(sample[ch], lanes::four(texel[ch], 1));
                        } else {
                            texel[ch] = lanes::joined(lanes::four(texel[ch], 0), sample[ch]);
                        }
                    }
                }
            }
            Floats c[4]{};
            for (int ch = 0; ch < 4; ++ch) {
                if (zero_source[ch]) continue;
                c[ch] = UniformColor
                            ? color[0][ch]
                            : ((wa * color[0][ch]) + (wb * color[1][ch])) + (wc * color[2][ch]);
            }
            put_pixels<N>(p, tinted_words<N>(c, texel, zero_source), count);
        };
        Ints xs = lanes::numbers<N>() + first;
        int32_t x = first;
        for (; x + (N - 1) <= last; x += N, xs += N)
            pixels(x, xs, N);
        if (x <= last) pixels(x, xs, last - x + 1);
    });
}

// draw_interpolated on four lanes and, for processors with AVX2, on eight. Out of line, so that
// the registers of its loops are allotted apart from the mesh loop around it; everything it calls
// is inlined, so that each version holds the whole of the work.
template <bool UniformColor, bool UniformCoords>
[[gnu::noinline, gnu::flatten]] void draw_interpolated_4(const Triangle& t, WrapMode wrap,
                                                         const BandRows& band) {
    draw_interpolated<4, UniformColor, UniformCoords>(t, wrap, band);
}
template <bool UniformColor, bool UniformCoords>
TAV_AVX2_ONLY [[gnu::noinline, gnu::flatten]] void draw_interpolated_8(const Triangle& t,
                                                                       WrapMode wrap,
                                                                       const BandRows& band) {
    draw_interpolated<8, UniformColor, UniformCoords>(t, wrap, band);
}

template <bool UniformColor, bool UniformCoords>
void draw_interpolated_on(const Triangle& t, WrapMode wrap, const BandRows& band) {
    if (band.lanes == PixelLanes::eight) {
        draw_interpolated_8<UniformColor, UniformCoords>(t, wrap, band);
    } else {
        draw_interpolated_4<UniformColor, UniformCoords>(t, wrap, band);
    }
}

void draw_triangle(const Triangle& t, const SoftTexture& texture, const BandRows& band) {
    if (t.uniform_color && t.uniform_coords) {
        draw_constant(t, band);
    } else if (t.uniform_color) {
        draw_interpolated_on<true, false>(t, texture.wrap, band);
    } else if (t.uniform_coords) {
        draw_interpolated_on<false, true>(t, texture.wrap, band);
    } else {
        draw_interpolated_on<false, false>(t, texture.wrap, band);
    }
}

// Draws the mesh's triangles within the band and clip; `runs`, when not empty, holds the rows of
// each run of its triangles (measure_runs). Flattened as draw_interpolated_4 is. False, having
// stopped there, at an index past the vertices: the caller throws, as an exception leaving a
// function with versions per processor ends the program.
TAV_AVX2_CLONES [[gnu::flatten, nodiscard]] bool draw_mesh(const gfx::Mesh& mesh,
                                                           const gfx::Rect& clip,
                                                           const SoftTexture& texture,
                                                           const BandRows& band,
                                                           std::span<const RunRows> runs) {
    const int32_t cx0 = saturate_cast<int32_t>(std::floor(std::fmax(clip.min.x, 0.0f)));
    const int32_t cx1 = std::min(
        saturate_cast<int32_t>(std::ceil(std::fmin(clip.max.x, static_cast<float>(band.width)))),
        grid_limit);
    const int32_t cy0 = std::max(
        saturate_cast<int32_t>(std::floor(std::fmax(clip.min.y, static_cast<float>(band.top)))),
        band.top);
    const int32_t cy1 = std::min(
        {saturate_cast<int32_t>(std::ceil(std::fmin(clip.max.y, static_cast<float>(band.bottom)))),
         band.bottom, grid_limit});
    if (cx0 >= cx1 || cy0 >= cy1) return true;

    const std::size_t vertex_count = mesh.vertices.size();
    const std::size_t index_count = mesh.indices.size() / 3 * 3;
    Triangle t{};
    for (std::size_t run = 0; run < index_count; run += 3 * triangles_per_run) {
        if (!runs.empty()) {
            const RunRows& rows = runs[run / (3 * triangles_per_run)];
            // What set_up would skip triangle by triangle.
            if (rows.bottom <= static_cast<float>(cy0) || rows.top >= static_cast<float>(cy1))
                continue;
        }
        const std::size_t end = std::min(run + 3 * triangles_per_run, index_count);
        for (std::size_t i = run; i < end; i += 3) {
            const uint32_t i0 = mesh.indices[i], i1 = mesh.indices[i + 1], i2 = mesh.indices[i + 2];
            if (i0 >= vertex_count || i1 >= vertex_count || i2 >= vertex_count) return false;
            if (set_up(t, mesh.vertices[i0], mesh.vertices[i1], mesh.vertices[i2], texture, cx0,
                       cx1, cy0, cy1)) {
                draw_triangle(t, texture, band);
            }
        }
    }
    return true;
}

// rasterise_band on the lanes given, with the runs of the meshes measured (measure_runs), or none
// measured, noting the columns drawn in `written` (one per row, from none) unless it is empty.
void rasterise_rows(std::span<const gfx::ClippedPrimitive> primitives,
                    std::span<const RunRows> runs, const TextureStore& textures,
                    std::span<uint8_t> band, uint32_t first_row, uint32_t width,
                    std::span<WrittenColumns> written, PixelLanes lanes) {
    if (width == 0) return;
    const std::size_t stride = std::size_t{width} * 4;
    if (band.size() % stride != 0) {
        throw std::invalid_argument("a frame band does not hold whole rows");
    }
    const auto top = static_cast<int32_t>(first_row);
    const int32_t bottom = top + static_cast<int32_t>(band.size() / stride);
    const BandRows rows{
        band.data(), stride, top, bottom, width, written.empty() ? nullptr : written.data(), lanes};
    std::ranges::fill(written, WrittenColumns{});
    std::size_t first_run = 0;
    for (const gfx::ClippedPrimitive& primitive : primitives) {
        const gfx::Mesh* mesh = gfx::mesh_of(primitive);
        if (mesh == nullptr) continue;
        const std::size_t run_count =
            (mesh->indices.size() / 3 + triangles_per_run - 1) / triangles_per_run;
        const std::span<const RunRows> mesh_runs =
            runs.empty() ? runs : runs.subspan(first_run, run_count);
        first_run += run_count;
        const auto texture = textures.find(mesh->texture);
        if (texture == textures.end()) continue;
        if (!draw_mesh(*mesh, primitive.clip, texture->second, rows, mesh_runs)) {
            throw std::out_of_range("a mesh index is past the mesh's vertices");
        }
    }
}

}  // namespace

PixelLanes machine_lanes() {
    static const PixelLanes lanes = has_avx2() ? PixelLanes::eight : PixelLanes::four;
    return lanes;
}

void rasterise_band_on(PixelLanes lanes, std::span<const gfx::ClippedPrimitive> primitives,
                       const TextureStore& textures, std::span<uint8_t> band, uint32_t first_row,
                       uint32_t width) {
    rasterise_rows(primitives, {}, textures, band, first_row, width, {}, lanes);
}

void rasterise_band(std::span<const gfx::ClippedPrimitive> primitives, const TextureStore& textures,
                    std::span<uint8_t> band, uint32_t first_row, uint32_t width) {
    rasterise_band_on(machine_lanes(), primitives, textures, band, first_row, width);
}

void rasterise_in_bands(std::span<const gfx::ClippedPrimitive> primitives,
                        const TextureStore& textures, std::span<uint8_t> frame, uint32_t width,
                        uint32_t height) {
    const std::span<const gfx::ClippedPrimitive> lists[] = {primitives};
    rasterise_lists_in_bands(lists, textures, frame, width, height, {}, {});
}

void rasterise_lists_in_bands(std::span<const std::span<const gfx::ClippedPrimitive>> lists,
                              const TextureStore& textures, std::span<uint8_t> frame,
                              uint32_t width, uint32_t height, BandTask before, DrawingTask after) {
    // Kept from frame to frame on this thread (fresh lists double a full frame of text,
    // bench/text_measure); the bands' threads see them through the spans (a
    // thread_local named on another thread is that thread's own). Each band notes its written
    // columns in its own rows of the frame's.
    thread_local std::vector<std::vector<RunRows>> runs;
    thread_local std::vector<std::span<const RunRows>> measured;
    thread_local std::vector<WrittenColumns> frame_written;
    if (runs.size() < lists.size()) runs.resize(lists.size());
    measured.clear();
    for (std::size_t k = 0; k < lists.size(); ++k) {
        measure_runs(lists[k], runs[k]);
        measured.emplace_back(runs[k]);
    }
    frame_written.resize(width == 0 ? 0 : frame.size() / (std::size_t{width} * 4));
    const std::span<const std::span<const RunRows>> list_runs = measured;
    const std::span<WrittenColumns> rows_written = frame_written;
    const PixelLanes lanes = machine_lanes();
    auto band = [&](std::span<uint8_t> rows, uint32_t first_row) {
        const std::span<WrittenColumns> written =
            rows_written.subspan(first_row, rows.size() / (std::size_t{width} * 4));
        before(rows, first_row);
        for (std::size_t k = 0; k < lists.size(); ++k) {
            rasterise_rows(lists[k], list_runs[k], textures, rows, first_row, width, written,
                           lanes);
            after(rows, first_row, static_cast<uint32_t>(k), written);
        }
    };
    run_in_bands(frame, width, height, band);
}

}  // namespace tav
