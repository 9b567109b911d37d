/*
 * Chooses and paints the figure that holds the pen, going from the project's settings to a drawn,
 * shaded or picture hand. The picture paths find or render a texture, then hand its shape, pen tip
 * and arm or sleeve to paint_picture_hand; when there is no texture they fall back to the drawn
 * hand. Facts and arm edges of the user's own vector files are kept in the board's caches, which
 * are written through a const reference, as is the request for an engine. Sizes arrive as painter
 * units per hand unit and become pixels just before rendering.
 */
#include "board/paint_hand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/saturate.h"
#include "board/picture_hand.h"
#include "model/setting_limits.h"
#include "render/gallery_hands.h"
#include "render/picture_arm.h"
#include "render/shaded_hand.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_files.h"
#include "render/thorvg/vector_picture.h"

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

// Tries the row's own PNG texture first and renders the row's vector file only when that gives
// none. The PNG carries its arm in the row, while the vector file gets a sleeve attached at the
// row's wrist.
void paint_gallery_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                        const std::string& hand_asset, Vec2 tip, float size,
                        const HandStyle& style) {
    const HandAsset* row = gallery_hand(hand_asset);
    // An unknown id takes the first row, so the gallery must hold at least one.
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
    // The file is rendered into a square, which is why the aspect below is 1. A height of 330 at 2
    // pixels per point is 660 pixels, rounded up to 672.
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

// Where an own SVG or Lottie hand's arm may leave it, read from its first frame rendered this
// many pixels along its longer side.
constexpr float vector_arm_side = 512.0f;

void read_vector_arm(const BoardTextures& board, const std::string& path, const VectorInfo& info) {
    // Written as a negated test so that NaN sizes are turned away along with zero and negative
    // ones, before the division below.
    if (!(info.width > 0.0f && info.height > 0.0f)) return;
    // Scales the longer side to 512: a 1024 by 256 file is read at 512 by 128. The floor of one
    // pixel below keeps a very thin file from getting an empty side.
    const float scale = vector_arm_side / std::fmax(info.width, info.height);
    gfx::RgbaImage frame{.width = std::max(saturate_cast<uint32_t>(info.width * scale), 1u),
                         .height = std::max(saturate_cast<uint32_t>(info.height * scale), 1u),
                         .bytes = {}};
    std::optional<std::vector<uint8_t>> bytes =
        render_vector_frame(path, 0.0f, frame.width, frame.height);
    // Without a frame nothing is stored, and own_arm then reports no arm for this path.
    if (!bytes) return;
    frame.bytes = std::move(*bytes);
    board.hand_arms.insert_or_assign(path, read_picture_arm(frame));
}

// The facts of an own SVG or Lottie hand: probed once with an engine loaded and kept, zeros
// included when the engine cannot read the file; while no engine is loaded, probed every frame.
// Its arm is read at the same time.
VectorInfo own_vector_info(const BoardTextures& board, const std::string& path) {
    if (const auto found = board.vector_info.find(path); found != board.vector_info.end())
        return found->second;
    if (const std::optional<VectorInfo> probed = probe_vector_file(path)) {
        board.vector_info.emplace(path, *probed);
        read_vector_arm(board, path, *probed);
        return *probed;
    }
    // Zeros are stored only when an engine was there to try the file. Storing them earlier would
    // make the failure stick after the engine loads, because the lookup above returns whatever it
    // finds.
    if (thorvg_loaded()) board.vector_info.emplace(path, VectorInfo{});
    return {};
}

// A rendered picture's shorter side, `pixels` rounded, at least one.
uint32_t own_side(float pixels) {
    return std::max(saturate_cast<uint32_t>(std::round(pixels)), 1u);
}

// The arm of an own hand whose edges have been read; none otherwise.
ArmExit own_arm(const BoardTextures& board, const HandPhoto& photo) {
    // The stored edges do not depend on the pen tip; the exit is worked out from them on each
    // call, so a moved tip takes effect without reading the picture again.
    const auto found = board.hand_arms.find(photo.path);
    return found != board.hand_arms.end() ? picture_arm_exit(found->second, photo.tip) : ArmExit{};
}

void paint_own_hand(const BoardTextures& board, GuiContext& gui, gfx::Painter& painter,
                    const HandPhoto& photo, Vec2 tip, float size, const HandStyle& style) {
    // The lower limit also catches a NaN scale, since fmax returns its other argument.
    const float height =
        std::fmax(photo.scale, hand_photo_scale_range.least) * size * own_hand_height;
    if (needs_thorvg(photo.path)) {
        const VectorInfo info = own_vector_info(board, photo.path);
        // A file that could not be probed has zero height and is treated as square, which keeps
        // the divisions by aspect below away from 0 / 0.
        const float aspect = info.height > 0.0f ? info.width / info.height : 1.0f;
        // Rendered at its own shape, the longer side in steps: the engine keeps a picture's
        // proportions, and bands beside one made to another shape would set it off its pen tip
        // and its arm.
        const float ppp = painter.pixels_per_point();
        // Only the longer side is stepped and the other follows from the aspect. For a height of
        // 460 at 1 pixel per point, aspect 0.5 gives 480 high and 240 wide; aspect 2 makes the
        // longer side 920, so 928 wide and 464 high.
        const uint32_t longer = hand_pixel_size(ppp * height * std::fmax(aspect, 1.0f));
        const float fitted = static_cast<float>(longer);
        const uint32_t width = aspect >= 1.0f ? longer : own_side(fitted * aspect);
        const uint32_t high = aspect >= 1.0f ? own_side(fitted / aspect) : longer;
        const auto texture = load_element_picture(board, gui.textures, photo.path,
                                                  hand_frame_position(info, style.t), width, high);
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
                            .arm = own_arm(board, photo)},
                           tip, style);
        return;
    }
    const auto found = board.textures.find(photo.path);
    // Both a missing entry and an empty handle mean the photo has no texture now. The drawn hand
    // is painted directly, not through paint_fallback_hand, because a vector engine would not help
    // a raster photo.
    if (found == board.textures.end() || !found->second) {
        paint_vector_hand(painter, tip, size, style);
        return;
    }
    const ItemTexture& texture = found->second->texture();
    paint_picture_hand(painter,
                       {.texture = texture.id,
                        .height = height,
                        .aspect = texture_aspect(texture),
                        .tip = photo.tip,
                        .sleeve = std::nullopt,
                        .arm = own_arm(board, photo)},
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
    // Rounds up to whole steps: 700 pixels are 21.9 steps, so 22 steps or 704. Rounding up keeps
    // the picture from being stretched on screen until the upper limit is reached.
    const float steps = std::ceil(pixels / static_cast<float>(pixel_step));
    const float size = steps > 0.0f ? steps * static_cast<float>(pixel_step) : 0.0f;
    // Both limits are tested before the cast, because converting an infinite or too large float to
    // an integer is undefined. NaN fails the test above, becomes 0 and ends at the minimum.
    if (size >= static_cast<float>(max_pixel_size)) return max_pixel_size;
    if (size <= static_cast<float>(min_pixel_size)) return min_pixel_size;
    return static_cast<uint32_t>(size);
}

float hand_frame_position(const VectorInfo& info, float t) {
    // Leaves before fmod, which would return NaN for a zero frame count.
    if (!(info.frames > 0.0f)) return 0.0f;
    // With 60 frames over 2 seconds the rate is 30; at t = 2.5 that is frame 75, which wraps to
    // 15.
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
    // Keeps the user's size factor within 0.3 to 3 whatever the project holds; a NaN factor
    // becomes 0.3.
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
