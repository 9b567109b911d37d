/*
 * Makes a texture from a hand's encoded picture and keeps it under the hand's id, so later calls
 * skip the decoding.
 */
#include "board/board_textures.h"

#include <string>

#include "render/decode_picture.h"

namespace tav {

TextureHandle picture_texture(const BoardTextures& board, gfx::Textures& store,
                              std::string_view hand_id, std::span<const uint8_t> picture) {
    if (picture.empty()) return nullptr;
    // The id alone decides: other bytes under a known id still give the first texture.
    if (const auto found = board.hand_pictures.find(hand_id); found != board.hand_pictures.end())
        return found->second;
    const std::optional<gfx::RgbaImage> decoded = decode_picture_bytes(picture);
    // A failed decode stores nothing, so the next call tries again.
    if (!decoded) return nullptr;
    TextureHandle made = make_texture(store, decoded->width, decoded->height, decoded->bytes);
    board.hand_pictures.emplace(std::string(hand_id), made);
    return made;
}

}  // namespace tav
