#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace tav::gfx {

// A texture of the store: one the context manages itself (the font atlas is managed texture 0),
// or one handed out to painters for their own images.
struct TextureId {
    enum class Kind : uint8_t { managed, user };
    Kind kind = Kind::managed;
    uint64_t number = 0;

    static constexpr TextureId managed(uint64_t n) { return {Kind::managed, n}; }
    static constexpr TextureId user(uint64_t n) { return {Kind::user, n}; }
    friend auto operator<=>(const TextureId&, const TextureId&) = default;
};

// The font atlas. Its texel at (0, 0) is fully covered, so it also serves as the default texture
// for plain coloured shapes (texture coordinates (0, 0)).
inline constexpr uint64_t font_atlas_number = 0;
inline constexpr uint64_t default_texture_number = font_atlas_number;

struct TextureIdHash {
    std::size_t operator()(const TextureId& id) const {
        return std::hash<uint64_t>()(id.number * 2 + static_cast<uint64_t>(id.kind));
    }
};

}  // namespace tav::gfx
