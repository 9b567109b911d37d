#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/textures.h"
#include "gfx/textures_store.h"
#include "render/card_key_cache.h"
#include "render/paint_context.h"
#include "render/picture_arm.h"
#include "render/thorvg/vector_picture.h"

namespace tav {

// A texture of a store, freed from it when the last handle goes.
class OwnedTexture {
  public:
    OwnedTexture(gfx::Textures& store, ItemTexture texture) : store_(&store), texture_(texture) {}
    ~OwnedTexture() { store_->free(texture_.id); }
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    const ItemTexture& texture() const { return texture_; }

  private:
    gfx::Textures* store_;
    ItemTexture texture_;
};

// Null in a map entry: the key was prepared and has nothing to show.
using TextureHandle = std::shared_ptr<const OwnedTexture>;

// A texture of unmultiplied RGBA bytes (width × height × 4 of them), linear filtering, no mipmaps.
TextureHandle make_texture(gfx::Textures& store, uint32_t width, uint32_t height,
                           std::span<const uint8_t> rgba, gfx::Wrap wrap = gfx::Wrap::clamp);

// What preparing the board does with a card item whose render the frame cache lacks.
enum class MissingCards : uint8_t {
    queue,   // asks for a background render (the editor), and shows the card once it is ready
    render,  // renders it at once on this thread (an export)
    leave,   // leaves it (a still, which rendered the cards it shows before)
};

// The textures behind one painted board. Each owner has its own and uses it on its own thread
// only: the editor for its life, an export's frame renderer for one output. The mutable caches are
// filled while painting reads the board through a const reference.
struct BoardTextures {
    using Map = std::map<std::string, TextureHandle, std::less<>>;

    // By key: a picture's path, a card key ("web:" and 16 hex digits), a hand photo's path, or
    // one of those followed by "#mask", "#sketch" or "#gray". Written once per key.
    Map textures;
    // One rendered SVG or Lottie frame by "source@frame@WxH"; emptied when a new one arrives
    // while it holds more than `max_vector_frames`.
    mutable Map vector_frames;
    // The paper grain, made at the first preparation.
    TextureHandle grain;
    // Where a hand photo's arm may leave it, by path: a raster photo's read with its texture, an
    // SVG or Lottie photo's from its first frame when it is probed.
    mutable std::map<std::string, PictureArm, std::less<>> hand_arms;
    // The facts of an SVG or Lottie hand photo, by path.
    mutable std::map<std::string, VectorInfo, std::less<>> vector_info;
    // A gallery hand's picture, by the hand's id.
    mutable Map hand_pictures;
    // One card frame by "card key#frame"; emptied when a new one arrives while it holds more than
    // `max_card_frames`.
    mutable Map card_frames;
    // Vector and card frames made or used before the last let_go_unused_frames and not since: a
    // use moves them back, the next call lets them go.
    mutable Map earlier_vector_frames;
    mutable Map earlier_card_frames;
    // A hand needs the vector engine and none is loaded; the editor reads and clears it.
    mutable bool wants_engine = false;
    // Card items' render keys, for prepare_item_textures and the editor's card-frames step.
    CardKeyCache card_keys;
    MissingCards missing_cards = MissingCards::queue;
    // The frame key being built, kept so that looking a frame up allocates nothing.
    mutable std::string key_scratch;
};

inline constexpr std::size_t max_vector_frames = 96;
inline constexpr std::size_t max_card_frames = 48;

// Starts a frame for an owner that draws one frame after another (an export's renderer): the
// vector and card frames that no frame used since the last call are let go. Without it the frame
// caches empty only at their caps, which over a long video they reach full of sizes and frames
// never shown again (a zoom or a blurred frame makes new sizes every frame).
void let_go_unused_frames(BoardTextures& board);

// The texture stored under `key`; none when the key is absent or prepared with nothing to show.
// Never makes anything.
std::optional<ItemTexture> cached_texture(const BoardTextures& board, std::string_view key);

// A frame made on demand. A source beginning with "web:" is a card key: frame number `t` (held
// to 0..2^32-1, truncated) of its render, read from the frame cache. Any other source is an SVG or
// Lottie file rendered at frame position `t` and width × height pixels. None, with nothing kept,
// while the frame cannot be had: every later call tries again.
std::optional<ItemTexture> load_element_picture(const BoardTextures& board, gfx::Textures& store,
                                                std::string_view source, float t, uint32_t width,
                                                uint32_t height);

// The texture of a gallery hand's embedded picture (any format the picture decoder knows), made
// once per hand id; none, and nothing kept, when there are no bytes or they do not decode.
TextureHandle picture_texture(const BoardTextures& board, gfx::Textures& store,
                              std::string_view hand_id, std::span<const uint8_t> picture);

// The two texture callbacks of the item painter over one board's textures.
class BoardTextureSource final : public TextureSource {
  public:
    BoardTextureSource(const BoardTextures& board, gfx::Textures& store)
        : board_(board), store_(store) {}

    std::optional<ItemTexture> cached_texture(std::string_view key) override {
        return tav::cached_texture(board_, key);
    }
    std::optional<ItemTexture> load_element_picture(std::string_view source, float frame,
                                                    uint32_t width, uint32_t height) override {
        return tav::load_element_picture(board_, store_, source, frame, width, height);
    }

  private:
    const BoardTextures& board_;
    gfx::Textures& store_;
};

}  // namespace tav
