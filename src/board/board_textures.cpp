/*
 * Turns pixel bytes into owned textures and serves picture frames from string-keyed caches, making
 * a frame only on a miss. load_element_picture builds the key and passes cached_frame a maker that
 * decodes a card frame or renders a vector one. let_go_unused_frames ages both caches by a
 * generation, and a later lookup brings back the frames still in use. Maps hold shared handles, so
 * dropping an entry frees its texture once no other handle remains.
 */
#include "board/board_textures.h"

#include <charconv>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/saturate.h"
#include "gfx/color.h"
#include "render/card_frames.h"
#include "render/decode_picture.h"

namespace tav {
namespace {

constexpr std::string_view card_prefix = "web:";

// Looks `key` up in a frame cache, then among its earlier frames (moving it back), and on a miss
// keeps what `make` gives under it, emptying the cache first once it holds more than `cap`
// entries.
template <class Make>
std::optional<ItemTexture> cached_frame(BoardTextures::Map& cache, BoardTextures::Map& earlier,
                                        std::size_t cap, const std::string& key, Make&& make) {
    if (const auto found = cache.find(key); found != cache.end() && found->second)
        return found->second->texture();
    if (const auto found = earlier.find(key); found != earlier.end() && found->second) {
        // Copied out first, because extract invalidates the iterator. Moving the map node keeps
        // its key and handle, so nothing is rendered again.
        const ItemTexture texture = found->second->texture();
        cache.insert(earlier.extract(found));
        return texture;
    }
    TextureHandle made = std::forward<Make>(make)();
    if (!made) return std::nullopt;
    // Tested before the insert, so a cap of 48 lets the map reach 49 entries; the next miss
    // empties it and leaves one. Frames moved back from the earlier map skip this test.
    if (cache.size() > cap) cache.clear();
    cache.insert_or_assign(key, made);
    return made->texture();
}

}  // namespace

TextureHandle make_texture(gfx::Textures& store, uint32_t width, uint32_t height,
                           std::span<const uint8_t> rgba, gfx::Wrap wrap) {
    // Widened before multiplying, so large sizes don't wrap at 32 bits.
    const std::size_t count = std::size_t{width} * height;
    if (rgba.size() != count * 4) throw std::invalid_argument("texture bytes don't match its size");
    gfx::ColorImage image{.width = width, .height = height, .pixels = {}};
    image.pixels.resize(count);
    gfx::premultiply_pixels(rgba, image.pixels);
    const gfx::TextureOptions options{.magnification = gfx::Filter::linear,
                                      .minification = gfx::Filter::linear,
                                      .wrap = wrap,
                                      .mipmaps = false};
    const gfx::TextureId id = store.alloc(std::move(image), options);
    // The handle keeps a pointer to the store and frees through it, so the store must outlive
    // every handle.
    return std::make_shared<const OwnedTexture>(store, ItemTexture{id, width, height});
}

void let_go_unused_frames(BoardTextures& board) {
    // Assigning over the earlier map drops what went unused since the last call. A frame made
    // after one call survives the next, and goes at the one after that unless a lookup moved it
    // back.
    board.earlier_vector_frames = std::exchange(board.vector_frames, {});
    board.earlier_card_frames = std::exchange(board.card_frames, {});
}

std::optional<ItemTexture> cached_texture(const BoardTextures& board, std::string_view key) {
    const auto found = board.textures.find(key);
    if (found == board.textures.end() || !found->second) return std::nullopt;
    return found->second->texture();
}

std::optional<ItemTexture> load_element_picture(const BoardTextures& board, gfx::Textures& store,
                                                std::string_view source, float t, uint32_t width,
                                                uint32_t height) {
    // Each call overwrites this string but keeps its capacity; the caches store their own copy of
    // the key when they insert.
    std::string& key = board.key_scratch;
    key.assign(source);
    if (source.starts_with(card_prefix)) {
        // Positions are cut to whole frames before the key is built, so 2.0 and 2.9 share "#2";
        // negative values and NaN become frame 0.
        const auto frame = saturate_cast<uint32_t>(t);
        fmt::format_to(std::back_inserter(key), "#{}", frame);
        return cached_frame(board.card_frames, board.earlier_card_frames, max_card_frames, key,
                            [&]() -> TextureHandle {
                                const std::optional<gfx::RgbaImage> picture =
                                    decode_picture(card_frame_path(source, frame));
                                if (!picture) return nullptr;
                                return make_texture(store, picture->width, picture->height,
                                                    picture->bytes);
                            });
    }
    // The frame position in the shortest plain decimal that reads back as the same float.
    char position[64];
    // The buffer holds any finite float in this form: the largest has 39 digits, and small ones
    // need fewer than 50 decimals.
    const auto written =
        std::to_chars(position, position + sizeof position, t, std::chars_format::fixed);
    // Position 12.5 at 640 by 360 appends "@12.5@640x360", so each new size or position is a
    // separate entry.
    key += '@';
    key.append(position, written.ptr);
    fmt::format_to(std::back_inserter(key), "@{}x{}", width, height);
    return cached_frame(board.vector_frames, board.earlier_vector_frames, max_vector_frames, key,
                        [&]() -> TextureHandle {
                            const std::optional<std::vector<uint8_t>> frame =
                                render_vector_frame(std::string(source), t, width, height);
                            if (!frame) return nullptr;
                            return make_texture(store, width, height, *frame);
                        });
}

}  // namespace tav
