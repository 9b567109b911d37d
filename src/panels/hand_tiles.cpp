/*
 * Paints the hand tiles and skin swatches of the hand choice, leaving clicks and layout to its
 * callers. paint_hand_tile draws the box, then a preview picked by the tile's look, then the
 * label. Drawn and shaded hands take their style from tile_hand_style; gallery hands go through
 * paint_gallery_preview, which tries the photo, the vector picture and a text glyph in that order.
 * The one state kept between frames here is app.settings_state.hand_paths, one path for each
 * gallery hand.
 */
#include "panels/hand_tiles.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/vec2_ops.h"
#include "board/board_textures.h"
#include "board/paint_hand.h"
#include "panels/ui_look.h"
#include "render/fonts/painted_line.h"
#include "render/gallery_hands.h"
#include "render/shaded_hand.h"

namespace tav {
namespace {

constexpr float hand_tile_radius = 8.0f;
constexpr gfx::Color32 hand_tile_fill_selected{253, 232, 218, 255};
constexpr gfx::Stroke hand_tile_outline{1.0f, {215, 215, 215, 255}};
constexpr gfx::Stroke hand_tile_outline_selected{2.0f, painted_accent};
constexpr gfx::Color32 hand_tile_label_colour{60, 60, 60, 255};
constexpr gfx::Color32 hand_tile_placeholder{120, 120, 120, 255};
constexpr float hand_tile_label_size = 10.5f;
// The label strip is 17 points high, so this puts the label half a point below the strip's own
// middle.
constexpr float hand_tile_label_middle = 8.0f;  // above the tile's bottom
// Pictures stand this far above the tile's middle, the own picture's "+" a point higher.
constexpr float picture_lift = 6.0f;
constexpr float plus_lift = 7.0f;
// The crop is stretched to this box: 52 by 40 fits the 0.7 by 0.28 crop undistorted only for a
// photo about 0.52 times as wide as it is high.
constexpr Vec2 photo_box{52.0f, 40.0f};
// The part of the photo hand a tile shows: its top-left, where hand and marker meet.
constexpr gfx::Rect photo_crop{{0.0f, 0.0f}, {0.7f, 0.28f}};
constexpr Vec2 vector_box{48.0f, 48.0f};
// Twice the 48 points of vector_box, so the picture is not enlarged on screens of up to two pixels
// per point.
constexpr uint32_t vector_pixels = 96;
constexpr float missing_picture_size = 26.0f;
constexpr float plus_size = 28.0f;

constexpr float skin_swatch_radius = 11.0f;
constexpr float skin_ring_radius = 12.5f;
constexpr gfx::Stroke skin_ring{2.0f, painted_accent};

gfx::Rect centred_on(Vec2 centre, Vec2 size) {
    return {{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f},
            {centre.x + size.x / 2.0f, centre.y + size.y / 2.0f}};
}

// `centre` is the middle of the laid-out line's box: a line of 20 by 12 points centred on (50, 30)
// starts at (40, 24).
void paint_centred_text(gfx::Painter& painter, FontContext& fonts, std::string_view text,
                        float size, gfx::Color32 colour, Vec2 centre) {
    const auto line = lay_out_line(fonts, text, size, painter.pixels_per_point());
    painter.add_text(line, {centre.x - line->size.x / 2.0f, centre.y - line->size.y / 2.0f}, 0.0f,
                     colour);
}

// A gallery hand's vector picture at 96 × 96 pixels. Its file is written or refreshed only when
// the path used last gives no picture, so a steady frame reads no files.
std::optional<ItemTexture> vector_picture(EditorApp& app, GuiCtx& ctx, const HandAsset& row) {
    const std::span<const HandAsset> gallery = gallery_hands();
    std::vector<std::string>& paths = app.settings_state.hand_paths;
    // Gives each gallery hand its slot; paths already stored stay when the size is unchanged.
    paths.resize(gallery.size());
    // The slot is found by pointer distance, so `row` must refer into gallery_hands() itself; a
    // copy of the row would give a meaningless index.
    std::string& path = paths[static_cast<std::size_t>(&row - gallery.data())];
    // Captures `path` by reference, so the second call below loads from the path assigned just
    // before it.
    const auto load = [&] {
        return load_element_picture(app.textures, ctx.gui.textures, path, 0.0f, vector_pixels,
                                    vector_pixels);
    };
    if (!path.empty()) {
        if (auto picture = load()) return picture;
    }
    // The new path is kept even when the load after it fails; the next frame then tries it once
    // and asks for the path again.
    path = gallery_hand_path(row).native();
    return load();
}

// A gallery hand's picture: the crop of its photo, else its vector picture drawn whole, else "✍".
void paint_gallery_preview(gfx::Painter& painter, EditorApp& app, GuiCtx& ctx, const HandAsset& row,
                           Vec2 centre) {
    if (const TextureHandle photo =
            picture_texture(app.textures, ctx.gui.textures, row.id, row.png)) {
        painter.add_textured_rect(photo->texture().id, centred_on(centre, photo_box), photo_crop,
                                  gfx::white);
        return;
    }
    // A hand with neither a photo nor vector data goes straight to the glyph.
    if (!row.svg.empty()) {
        if (const auto picture = vector_picture(app, ctx, row)) {
            painter.add_textured_rect(picture->id, centred_on(centre, vector_box),
                                      {{0.0f, 0.0f}, {1.0f, 1.0f}}, gfx::white);
            return;
        }
    }
    paint_centred_text(painter, ctx.gui.fonts, "✍", missing_picture_size, hand_tile_placeholder,
                       centre);
}

}  // namespace

HandStyle tile_hand_style(const Project& project) {
    HandStyle style = hand_style(project, 0.0f);
    if (style.pen == Pen::None) style.pen = Pen::Marker;
    // The pen tip stands 12 points from the tile's left edge, which leaves room for a hand on its
    // right but hardly any for one mirrored to its left.
    style.left_handed = false;
    style.hand_shadow = false;
    return style;
}

void paint_hand_tile(gfx::Painter& painter, EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect,
                     const HandChoice& tile, bool selected) {
    painter.add_rect(rect, hand_tile_radius, selected ? hand_tile_fill_selected : gfx::white,
                     selected ? hand_tile_outline_selected : hand_tile_outline);
    const float middle_x = (rect.min.x + rect.max.x) / 2.0f;
    const float middle_y = (rect.min.y + rect.max.y) / 2.0f;
    switch (tile.look) {
        case HandLook::Classic:
        case HandLook::Cartoon:
        case HandLook::Realistic: {
            gfx::Painter figure =
                painter.child({rect.min, {rect.max.x, rect.max.y - tile_label_strip}});
            // The tip is in the same coordinates as `rect`, not relative to the child painter: a
            // tile at (100, 200) has its tip at (112, 208).
            const Vec2 tip = rect.min + tile_hand_tip;
            const HandStyle style = tile_hand_style(app.project);
            if (tile.look == HandLook::Realistic) {
                paint_shaded_hand(figure, tip, tile_hand_scale, style);
            } else {
                paint_vector_hand(figure, tip, tile_hand_scale, style);
            }
            break;
        }
        case HandLook::Asset:
            // An id that finds no gallery hand leaves the tile with just its box and label.
            if (const HandAsset* row = gallery_hand(tile.gallery_id))
                paint_gallery_preview(painter, app, ctx, *row, {middle_x, middle_y - picture_lift});
            break;
        case HandLook::Photo:
            paint_centred_text(painter, ctx.gui.fonts, "+", plus_size, hand_tile_placeholder,
                               {middle_x, middle_y - plus_lift});
            break;
    }
    paint_centred_text(painter, ctx.gui.fonts, tile.label, hand_tile_label_size,
                       hand_tile_label_colour, {middle_x, rect.max.y - hand_tile_label_middle});
}

// Both radii are fixed, so `rect` decides the place and not the size: the ring alone is 25 points
// across, before its line width.
void paint_skin_swatch(gfx::Painter& painter, const gfx::Rect& rect, Rgb colour, bool chosen) {
    const Vec2 centre = (rect.min + rect.max) / 2.0f;
    painter.add_circle(centre, skin_swatch_radius, {colour.r, colour.g, colour.b, 255});
    // The transparent fill matters because the ring is painted after the disc and would otherwise
    // cover it.
    if (chosen) painter.add_circle(centre, skin_ring_radius, gfx::transparent, skin_ring);
}

}  // namespace tav
