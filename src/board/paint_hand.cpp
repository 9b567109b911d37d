#include "board/paint_hand.h"

#include <cmath>
#include <optional>
#include <string>

#include "board/picture_hand.h"
#include "render/gallery_hands.h"
#include "render/picture_arm.h"
#include "render/shaded_hand.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"

namespace tav {
namespace {

// A picture's height in hand units: a gallery picture is this times its row's scale high, an own
// picture this times its own scale.
constexpr float gallery_hand_height = 330.0f;
constexpr float own_hand_height = 460.0f;

constexpr uint32_t pixel_step = 32;
constexpr uint32_t min_pixel_size = 64;
constexpr uint32_t max_pixel_size = 1536;

float texture_aspect(const ItemTexture& texture) {
    return static_cast<float>(texture.width) / std::fmax(static_cast<float>(texture.height), 1.0f);
}

void paint_gallery_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                        const std::string& hand_asset, Vec2 tip, float size,
                        const HandStyle& style) {
    const HandAsset* row = gallery_hand(hand_asset);
    if (row == nullptr) row = &gallery_hands().front();
    const float height = size * gallery_hand_height * row->scale;
    const Vec2 picture_tip{row->tip_x, row->tip_y};
    if (const TextureHandle picture = picture_texture(board, gui.textures, row->id, row->png)) {
        const ItemTexture& texture = picture->texture();
        paint_picture_hand(painter,
                           {.texture = texture.id,
                            .height = height,
                            .aspect = texture_aspect(texture),
                            .tip = picture_tip,
                            .sleeve = std::nullopt,
                            .arm = row->arm},
                           tip, style);
        return;
    }
    const std::string path = gallery_hand_path(*row).string();
    const uint32_t pixels = hand_pixel_size(painter.pixels_per_point() * height);
    const auto texture = load_element_picture(board, gui.textures, path, 0.0f, pixels, pixels);
    if (!texture) {
        paint_fallback_hand(board, painter, tip, size, style);
        return;
    }
    paint_picture_hand(painter,
                       {.texture = texture->id,
                        .height = height,
                        .aspect = 1.0f,
                        .tip = picture_tip,
                        .sleeve = SleeveAttachment{row->wrist_x, row->wrist_top, row->wrist_bottom},
                        .arm = {}},
                       tip, style);
}

// The facts of an own SVG or Lottie hand: probed once with an engine loaded and kept, zeros
// included when the engine cannot read the file; while no engine is loaded, probed every frame.
VectorInfo own_vector_info(const BoardTextures& board, const std::string& path) {
    if (const auto found = board.vector_info.find(path); found != board.vector_info.end())
        return found->second;
    if (const std::optional<VectorInfo> probed = probe_vector_file(path)) {
        board.vector_info.emplace(path, *probed);
        return *probed;
    }
    if (thorvg_loaded()) board.vector_info.emplace(path, VectorInfo{});
    return {};
}

void paint_own_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                    const HandPhoto& photo, Vec2 tip, float size, const HandStyle& style) {
    const float height = std::fmax(photo.scale, 0.1f) * size * own_hand_height;
    if (needs_thorvg(photo.path)) {
        const VectorInfo info = own_vector_info(board, photo.path);
        const float aspect = info.height > 0.0f ? info.width / info.height : 1.0f;
        const float ppp = painter.pixels_per_point();
        const auto texture = load_element_picture(
            board, gui.textures, photo.path, hand_frame_position(info, style.t),
            hand_pixel_size(ppp * height * aspect), hand_pixel_size(ppp * height));
        if (!texture) {
            paint_fallback_hand(board, painter, tip, size, style);
            return;
        }
        paint_picture_hand(painter,
                           {.texture = texture->id,
                            .height = height,
                            .aspect = aspect,
                            .tip = photo.tip,
                            .sleeve = std::nullopt,
                            .arm = {}},
                           tip, style);
        return;
    }
    const auto found = board.textures.find(photo.path);
    if (found == board.textures.end() || !found->second) {
        paint_vector_hand(painter, tip, size, style);
        return;
    }
    const ItemTexture& texture = found->second->texture();
    const auto arm = board.hand_arms.find(photo.path);
    paint_picture_hand(
        painter,
        {.texture = texture.id,
         .height = height,
         .aspect = texture_aspect(texture),
         .tip = photo.tip,
         .sleeve = std::nullopt,
         .arm =
             arm != board.hand_arms.end() ? picture_arm_exit(arm->second, photo.tip) : ArmExit{}},
        tip, style);
}

}  // namespace

HandStyle hand_style(const Project& project, float t) {
    return {.t = t,
            .skin = project.skin,
            .pen = project.hand,
            .look = project.hand_look,
            .sleeve = project.sleeve,
            .left_handed = project.left_handed,
            .hand_shadow = project.hand_shadow};
}

uint32_t hand_pixel_size(float pixels) {
    const float steps = std::ceil(pixels / static_cast<float>(pixel_step));
    const float size = steps > 0.0f ? steps * static_cast<float>(pixel_step) : 0.0f;
    if (size >= static_cast<float>(max_pixel_size)) return max_pixel_size;
    if (size <= static_cast<float>(min_pixel_size)) return min_pixel_size;
    return static_cast<uint32_t>(size);
}

float hand_frame_position(const VectorInfo& info, float t) {
    if (!(info.frames > 0.0f)) return 0.0f;
    const float rate = info.duration > 0.0f ? info.frames / info.duration : 30.0f;
    return std::fmod(std::floor(t * rate), info.frames);
}

void paint_fallback_hand(const BoardTextures& board, gfx::Painter& painter, Vec2 tip, float size,
                         const HandStyle& style) {
    if (!thorvg_loaded()) board.wants_engine = true;
    paint_vector_hand(painter, tip, size, style);
}

void paint_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                const Project& project, Vec2 tip, float size, float t) {
    if (project.hand == Pen::None) return;
    const float s = std::fmin(std::fmax(project.hand_size, 0.3f), 3.0f) * size;
    const HandStyle style = hand_style(project, t);
    switch (project.hand_look) {
        case HandLook::Classic:
        case HandLook::Cartoon:
            paint_vector_hand(painter, tip, s, style);
            return;
        case HandLook::Realistic:
            paint_shaded_hand(painter, tip, s, style);
            return;
        case HandLook::Asset:
            paint_gallery_hand(board, gui, painter, project.hand_asset, tip, s, style);
            return;
        case HandLook::Photo:
            if (project.hand_photo) {
                paint_own_hand(board, gui, painter, *project.hand_photo, tip, s, style);
            } else {
                paint_vector_hand(painter, tip, s, style);
            }
            return;
    }
}

}  // namespace tav
