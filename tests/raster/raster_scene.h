#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "gfx/mesh.h"
#include "raster/pixel_lanes_p.h"
#include "raster/rasterise.h"
#include "raster/soft_texture.h"

namespace tav::test {

inline constexpr gfx::TextureId white_texture = gfx::TextureId::managed(0);

inline gfx::Rect no_clip() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{-inf, -inf}, {inf, inf}};
}

inline gfx::Vertex vertex(float x, float y, gfx::Color32 color, float u = 0.0f, float v = 0.0f) {
    return {{x, y}, {u, v}, color};
}

inline gfx::ClippedPrimitive mesh(std::vector<gfx::Vertex> vertices, std::vector<uint32_t> indices,
                                  gfx::TextureId texture = white_texture,
                                  gfx::Rect clip = no_clip()) {
    return {clip, gfx::Mesh{texture, std::move(indices), std::move(vertices)}};
}

// One triangle of one colour on the white texture.
inline gfx::ClippedPrimitive triangle(Vec2 a, Vec2 b, Vec2 c, gfx::Color32 color) {
    return mesh({{a, {}, color}, {b, {}, color}, {c, {}, color}}, {0, 1, 2});
}

// An axis-aligned quad from (x0, y0) to (x1, y1) as two triangles, uv 0..1 (or 0..uv_extent).
inline gfx::ClippedPrimitive quad(float x0, float y0, float x1, float y1, gfx::Color32 color,
                                  gfx::TextureId texture, float uv_extent = 1.0f) {
    const float e = uv_extent;
    return mesh({vertex(x0, y0, color, 0, 0), vertex(x1, y0, color, e, 0),
                 vertex(x1, y1, color, e, e), vertex(x0, y1, color, 0, e)},
                {0, 1, 2, 0, 2, 3}, texture);
}

// The lanes this processor can draw with: four, and eight where it has AVX2.
inline std::vector<PixelLanes> drawable_lanes() {
    if (machine_lanes() == PixelLanes::eight) return {PixelLanes::four, PixelLanes::eight};
    return {PixelLanes::four};
}

inline const char* lanes_name(PixelLanes lanes) {
    return lanes == PixelLanes::eight ? "eight lanes" : "four lanes";
}

// A store whose managed texture 0 is one white texel.
inline TextureStore white_store() {
    TextureStore store;
    store.emplace(white_texture,
                  SoftTexture::from_image(1, 1, {gfx::white}, WrapMode::clamp, false));
    return store;
}

struct Frame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;

    Frame(uint32_t w, uint32_t h, gfx::Color32 fill = gfx::transparent)
        : width(w), height(h), bytes(std::size_t{w} * h * 4) {
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = fill.r;
            bytes[i + 1] = fill.g;
            bytes[i + 2] = fill.b;
            bytes[i + 3] = fill.a;
        }
    }

    gfx::Color32 at(uint32_t x, uint32_t y) const {
        const uint8_t* p = &bytes[(std::size_t{y} * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Drawn on the calling thread as one band.
    void draw(std::span<const gfx::ClippedPrimitive> primitives, const TextureStore& store) {
        rasterise_band(primitives, store, bytes, 0, width);
    }
    void draw_on(PixelLanes lanes, std::span<const gfx::ClippedPrimitive> primitives,
                 const TextureStore& store) {
        rasterise_band_on(lanes, primitives, store, bytes, 0, width);
    }
};

}  // namespace tav::test
