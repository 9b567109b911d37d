#include "board/prepare_textures.h"

#include <cmath>
#include <system_error>
#include <utility>

#include "base/saturate.h"
#include "board/board_background.h"
#include "board/stage_images.h"
#include "cards/card_prerender.h"
#include "cards/card_renderer.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/decode_picture.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"
#include "render/thorvg/vector_picture.h"

namespace tav {
namespace {

// A vector item's first frame is rendered this many pixels along its longer side.
constexpr float vector_stage_side = 1024.0f;

void prepare_grain(BoardTextures& board, gfx::Textures& store) {
    if (board.grain) return;
    const gfx::TextureId id = store.alloc(board_grain(), {.magnification = gfx::Filter::linear,
                                                          .minification = gfx::Filter::linear,
                                                          .wrap = gfx::Wrap::repeat,
                                                          .mipmaps = false});
    board.grain =
        std::make_shared<const OwnedTexture>(store, ItemTexture{id, grain_side, grain_side});
}

void prepare_hand_photo(BoardTextures& board, gfx::Textures& store, const Project& project) {
    if (!project.hand_photo) return;
    const std::string& path = project.hand_photo->path;
    if (board.textures.contains(path) || needs_thorvg(path)) return;
    const std::optional<gfx::RgbaImage> picture = decode_picture(path);
    board.textures.emplace(
        path,
        picture ? make_texture(store, picture->width, picture->height, picture->bytes) : nullptr);
    if (picture) board.hand_arms.insert_or_assign(path, read_picture_arm(*picture));
}

void prepare_picture(BoardTextures& board, gfx::Textures& store, const Image& image) {
    if (board.textures.contains(image.path)) return;
    const std::optional<gfx::RgbaImage> picture = decode_picture(image.path);
    build_stage_images(board, store, image.path, picture ? &*picture : nullptr, true);
}

uint32_t vector_stage_pixels(float side, float scale) {
    return std::max(saturate_cast<uint32_t>(std::round(side * scale)), 1u);
}

void prepare_vector(BoardTextures& board, gfx::Textures& store, const Vector& vector) {
    if (board.textures.contains(vector.path)) return;
    const float scale = vector_stage_side / std::fmax(std::fmax(vector.w, vector.h), 1.0f);
    gfx::RgbaImage frame{.width = vector_stage_pixels(vector.w, scale),
                         .height = vector_stage_pixels(vector.h, scale),
                         .bytes = {}};
    std::optional<std::vector<uint8_t>> bytes =
        render_vector_frame(vector.path, 0.0f, frame.width, frame.height);
    if (bytes) {
        frame.bytes = std::move(*bytes);
        build_stage_images(board, store, vector.path, &frame, false);
    } else if (thorvg_version()) {
        // The engine is there and the file failed: remember that. Without an engine the item is
        // tried again at the next call.
        build_stage_images(board, store, vector.path, nullptr, false);
    }
}

void prepare_rendered_card(BoardTextures& board, gfx::Textures& store, const std::string& key,
                           uint32_t frames) {
    if (board.textures.contains(key)) return;
    const std::optional<gfx::RgbaImage> picture =
        decode_picture(card_frame_path(key, frames == 0 ? 0 : frames - 1));
    build_stage_images(board, store, key, picture ? &*picture : nullptr, true);
}

// Records the key as rendering and the item as asking for it, then queues its background render
// ahead of the cards asked for before this pass; nothing when the key already has a state.
void ask_card_render(const CardJob& job, uint64_t pass, const GuiContext& gui) {
    const bool requested = with_card_frame_cache([&](CardFrameCache& cache) {
        if (cache.frames.contains(job.key)) return false;
        cache.wanted.insert_or_assign(job.item_id, job.key);
        cache.frames.emplace(job.key, CardRendering{});
        return true;
    });
    if (!requested) return;
    try {
        request_card_render(job, pass, gui.repaint);
    } catch (const std::system_error&) {
        // No worker to be had now: forget the request, so the next frame asks again.
        with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(job.key); });
    }
}

// A card whose texture is made and whose render the frame cache still knows is left alone at once:
// the painter forgets a Ready render whose frames went from the disk, and the next call renders it
// again.
void prepare_card(BoardTextures& board, GuiContext& gui, const Element& element,
                  const std::string& key) {
    if (board.textures.contains(key) &&
        with_card_frame_cache([&](CardFrameCache& cache) { return cache.frames.contains(key); }))
        return;
    const std::optional<CardRender> render = load_card_frames(key);
    if (render) {
        if (const auto* ready = std::get_if<CardReady>(&*render)) {
            prepare_rendered_card(board, gui.textures, key, ready->baked.frames);
            return;
        }
        // A failed render is left alone, and so is one under way unless the board must have its
        // frames now: an export waits for the editor's render, never showing the placeholder.
        if (board.missing_cards != MissingCards::render ||
            !std::holds_alternative<CardRendering>(*render))
            return;
    }
    if (board.missing_cards == MissingCards::leave) return;
    const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
    if (board.missing_cards == MissingCards::queue) {
        ask_card_render(*job, board.card_keys.passes, gui);
        return;
    }
    if (const std::expected<Baked, std::string> baked = render_card(*job))
        prepare_rendered_card(board, gui.textures, key, baked->frames);
}

}  // namespace

void prepare_item_textures(BoardTextures& board, GuiContext& gui, const Project& project) {
    prepare_grain(board, gui.textures);
    prepare_hand_photo(board, gui.textures, project);
    begin_card_key_pass(board.card_keys);
    for (const Element& element : project.elements) {
        if (const auto* image = std::get_if<Image>(&element.kind)) {
            prepare_picture(board, gui.textures, *image);
        } else if (const auto* vector = std::get_if<Vector>(&element.kind)) {
            prepare_vector(board, gui.textures, *vector);
        } else if (const auto* web = std::get_if<Web>(&element.kind)) {
            prepare_card(board, gui, element, cached_card_key(board.card_keys, element, *web));
        }
    }
    end_card_key_pass(board.card_keys);
}

}  // namespace tav
