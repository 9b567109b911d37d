/*
 * Paints a picture into its box, or a crossed grey placeholder when there is no texture. While the
 * entrance runs, a drawn picture is uncovered in bands and a staged one passes through three
 * helper images looked up beside it; both report where the pen is. Other reveals, and a finished
 * entrance, paint the full texture at the item's rotation and alpha without a pen. The animation's
 * clock and the placeholder's message are worked out here too.
 */
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "render/board_viewport.h"
#include "render/content_painters_p.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/painted_line.h"
#include "render/item_colours.h"
#include "render/rotated_box.h"
#include "render/wipe_reveal.h"

namespace tav {
namespace {

constexpr gfx::Color32 placeholder_fill{225, 225, 225, 255};
constexpr gfx::Color32 placeholder_line{160, 160, 160, 255};
constexpr float placeholder_radius = 4.0f;
constexpr float placeholder_outline = 2.0f;
constexpr float placeholder_cross = 1.0f;

// Under the pen the picture is uncovered in this many bands, the pen bobbing between 15 % and
// 85 % of the band's height, 60 radians of a sine per band.
constexpr int band_count = 5;
constexpr float pen_height = 0.5f;
constexpr float pen_bob = 0.35f;
constexpr float pen_bob_radians = 60.0f;

// Stages: silhouette, sketch, grey, colour; the last stage never quite ends before the entrance.
constexpr float stage_count = 4.0f;
// At content 1 the product would be 4, whose fraction is 0 and would show the colour stage at its
// start; stopping just below keeps stage 3 with a fraction of almost 1.
constexpr float last_stage = 3.9999f;
// The silhouette's alpha must run on from stage to stage: 0.9 less a paling of 0.55 is 0.35, the
// value the grey stage starts from. Change one of the three and the ink jumps at a boundary.
constexpr float mask_ink = 0.9f;
constexpr float mask_paling = 0.55f;
constexpr float mask_under_gray = 0.35f;

constexpr gfx::Rect whole_texture{{0.0f, 0.0f}, {1.0f, 1.0f}};

// The stage image `stage` of the picture `source`.
std::optional<ItemTexture> stage_texture(TextureSource& textures, std::string_view source,
                                         std::string_view stage) {
    // The helper images share the picture's key with a suffix, so "cat" and "mask" give
    // "cat#mask".
    std::string key;
    key.assign(source);
    key += '#';
    key += stage;
    return textures.cached_texture(key);
}

// Five bands, top to bottom, each sweeping across, the even ones from the left and the odd ones
// from the right; the pen rides the sweeping edge.
std::optional<Vec2> paint_bands(gfx::Painter& painter, gfx::TextureId texture, gfx::Rect box,
                                float angle, gfx::Color32 tint, float content) {
    // At content 0.5, f is 2.5: bands 0 and 1 are full, band 2 is half swept from the left, and
    // band 3 has nothing yet.
    const float f = band_count * content;
    const float h = pen_height + pen_bob * std::sin(pen_bob_radians * f);
    const Vec2 middle = rect_centre(box);
    std::optional<Vec2> tip;
    for (int i = 0; i < band_count; ++i) {
        const float fill = clamp01(f - static_cast<float>(i));
        // Fill never grows from one band to the next, so the first empty band ends the loop.
        if (fill <= 0.0f) break;
        const bool from_left = i % 2 == 0;
        // The same fractions cut both the texture and the box, so the picture is uncovered in
        // place and not stretched. An odd band at fill 0.25 shows u from 0.75 to 1.
        const gfx::Rect uv{{from_left ? 0.0f : 1.0f - fill, static_cast<float>(i) / band_count},
                           {from_left ? fill : 1.0f, static_cast<float>(i + 1) / band_count}};
        const gfx::Rect part{
            {box.min.x + box.width() * uv.min.x, box.min.y + box.height() * uv.min.y},
            {box.min.x + box.width() * uv.max.x, box.min.y + box.height() * uv.max.y}};
        // Bands turn about the whole picture's centre, not their own, or they would come apart at
        // an angle.
        paint_rotated_box(painter, texture, middle, angle, part, uv, tint);
        // Only a band still sweeping has an edge for the pen; when each band is either full or
        // empty, no tip is returned.
        if (fill < 1.0f) {
            const Vec2 pen{from_left ? part.max.x : part.min.x, part.min.y + h * part.height()};
            tip = angle != 0.0f ? middle + turned(pen - middle, angle) : pen;
        }
    }
    return tip;
}

// Built only once all three textures are found, so the stage painter needs no missing-image case.
struct StageImages {
    gfx::TextureId mask;
    gfx::TextureId sketch;
    gfx::TextureId gray;
};

// The ink silhouette wiped on from the left; it pales while the pencil sketch is wiped on from the
// right; it fades out while the grey picture is wiped on from the top under the sketch; the colour
// picture is wiped on from the bottom over the grey while the sketch fades out.
Vec2 paint_stages(gfx::Painter& painter, gfx::TextureId picture, const StageImages& stages,
                  const ContentRequest& request) {
    // The whole part picks the stage and the fraction is the progress within it: content 0.6 gives
    // 2.4, stage 2 at 0.4. A NaN content counts as 0, since fmax returns its other argument.
    const float x = std::fmin(std::fmax(stage_count * request.content, 0.0f), last_stage);
    const float k = std::floor(x);
    const float r = x - k;
    const gfx::Rect box = request.box;
    const Vec2 middle = rect_centre(box);
    const float angle = request.transform.rotation;
    const float alpha = request.transform.alpha;
    const gfx::Color32 tint = picture_tint(alpha);
    // The silhouette takes the element's own colour, with the stage's alpha scaled by the item's
    // so that it fades along with the item.
    const auto ink = [&](float a) { return colour_with_alpha(request.element.color, a * alpha); };
    const auto whole = [&](gfx::TextureId texture, gfx::Color32 colour) {
        paint_rotated_box(painter, texture, middle, angle, box, whole_texture, colour);
    };
    switch (static_cast<int>(k)) {
        case 0:
            return wipe_reveal(painter, stages.mask, box, angle, ink(mask_ink), WipeEdge::Left, r);
        case 1:
            whole(stages.mask, ink(mask_ink - mask_paling * r));
            return wipe_reveal(painter, stages.sketch, box, angle, tint, WipeEdge::Right, r);
        case 2: {
            whole(stages.mask, ink(mask_under_gray * (1.0f - r)));
            // The pen position comes from this wipe, but the sketch must be painted after it to
            // stay on top of the grey, so the position is kept and returned last.
            const Vec2 pen = wipe_reveal(painter, stages.gray, box, angle, tint, WipeEdge::Top, r);
            whole(stages.sketch, tint);
            return pen;
        }
        // The clamp above leaves only stage 3 for this case.
        default: {
            whole(stages.gray, tint);
            const Vec2 pen = wipe_reveal(painter, picture, box, angle, tint, WipeEdge::Bottom, r);
            whole(stages.sketch, picture_tint(alpha * (1.0f - r)));
            return pen;
        }
    }
}

}  // namespace

// Outside Stages the clock runs through the entrance and on without a jump: with draw_secs 2 it
// reads 1 at half progress and 2 when since_drawn is 0. For Stages it stays at 0 until the
// entrance is over and then counts from there. A negative since_drawn after the entrance gives 0.
float animation_clock(const ContentRequest& request, float draw_secs) {
    const bool stages = request.reveal == Reveal::Stages;
    if (request.progress < 1.0f) return stages ? 0.0f : draw_secs * request.progress;
    if (request.since_drawn < 0.0f) return 0.0f;
    return stages ? request.since_drawn : request.since_drawn + draw_secs;
}

PaintedContent paint_picture(gfx::Painter& painter, const ContentRequest& request,
                             std::optional<ItemTexture> texture, std::string_view source) {
    const gfx::Rect box = request.box;
    if (!texture) {
        // The placeholder gets only the box, so it ignores the item's rotation and alpha.
        paint_picture_placeholder(painter, box);
        return {};
    }
    const ItemTransform& t = request.transform;
    const gfx::Color32 tint = picture_tint(t.alpha);
    const bool entering = request.progress < 1.0f;
    if (entering && request.reveal == Reveal::Draw) {
        return {.tip = paint_bands(painter, texture->id, box, t.rotation, tint, request.content)};
    }
    if (entering && request.reveal == Reveal::Stages) {
        TextureSource& textures = *request.context.textures;  // it gave `texture`
        const std::optional<ItemTexture> mask = stage_texture(textures, source, "mask");
        const std::optional<ItemTexture> sketch = stage_texture(textures, source, "sketch");
        const std::optional<ItemTexture> gray = stage_texture(textures, source, "gray");
        // One missing helper image is enough to give up the stages; the picture itself is then
        // wiped on from the left over the entire entrance.
        if (!mask || !sketch || !gray) {
            return {.tip = wipe_reveal(painter, texture->id, box, t.rotation, tint, WipeEdge::Left,
                                       request.content)};
        }
        return {.tip =
                    paint_stages(painter, texture->id, {mask->id, sketch->id, gray->id}, request)};
    }
    paint_rotated_box(painter, texture->id, rect_centre(box), t.rotation, box, whole_texture, tint);
    return {};
}

void paint_picture_placeholder(gfx::Painter& painter, gfx::Rect box) {
    painter.add_rect(box, placeholder_radius, placeholder_fill,
                     {placeholder_outline, placeholder_line});
    const gfx::Stroke cross{placeholder_cross, placeholder_line};
    painter.add_segment(box.min, box.max, cross);
    painter.add_segment({box.max.x, box.min.y}, {box.min.x, box.max.y}, cross);
}

void paint_placeholder_message(gfx::Painter& painter, FontContext& fonts, std::string_view text,
                               const PlaceholderMessage& look, Vec2 centre) {
    // The job is reused between calls, so the text and look are set anew before each layout.
    gfx::LayoutJob& job = reused_layout_job(fonts, 1);
    job.align = gfx::Align::center;
    gfx::TextSection& section = job.sections.front();
    section.text.assign(text);
    section.family.assign(clean_family);
    section.size = look.size;
    section.color = gfx::white;
    job.wrap_width = look.wrap_width;
    const auto galley = fonts.fonts.layout(job, painter.pixels_per_point());
    // The text is placed by its corner, so half the laid-out size is taken off to centre it.
    const Vec2 corner = centre - galley->size / 2.0f;
    painter.add_text(galley, corner, 0.0f, look.colour);
}

}  // namespace tav
