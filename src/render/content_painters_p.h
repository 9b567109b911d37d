#pragma once

#include <limits>
#include <optional>
#include <string_view>

#include "gfx/color.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "render/fonts/font_context.h"
#include "render/item_content.h"
#include "render/paint_context.h"

namespace tav {

// The content painters of `paint_item_content`, one per kind of content.

// Typeset words and characters rise into place from this many font sizes below it.
inline constexpr float text_rise_depth = 0.5f;

// A catalogue drawing: strokes along the pen's timing, then its fill regions fading in.
PaintedContent paint_drawing(gfx::Painter& painter, const ContentRequest& request,
                             const Drawing& drawing);

// A text in the handwriting font, written stroke by stroke.
PaintedContent paint_pen_text(gfx::Painter& painter, const ContentRequest& request,
                              const Text& text);

// A text typeset in its font, revealed glyph by glyph, character by character or word by word.
PaintedContent paint_typeset_text(gfx::Painter& painter, const ContentRequest& request,
                                  const Text& text);

// A picture's texture over the item's box: whole, in five bands while the pen draws it, or in four
// stages from the stage images kept under `source` and "#mask", "#sketch" and "#gray" (a plain wipe
// while any is missing). Without a texture, the placeholder.
PaintedContent paint_picture(gfx::Painter& painter, const ContentRequest& request,
                             std::optional<ItemTexture> texture, std::string_view source);

// The grey box with a cross that stands in for a picture without a texture.
void paint_picture_placeholder(gfx::Painter& painter, gfx::Rect box);

// How a placeholder's message is laid out: the proportional family at `size`, wrapped to
// `wrap_width`, in `colour`.
struct PlaceholderMessage {
    float size = 14.0f;
    float wrap_width = std::numeric_limits<float>::infinity();
    gfx::Color32 colour;
};

// The message laid out and its rectangle centred on `centre`.
void paint_placeholder_message(gfx::Painter& painter, FontContext& fonts, std::string_view text,
                               const PlaceholderMessage& look, Vec2 centre);

// Seconds into an animated picture's own animation: it plays from the start of the entrance, or
// under the stages waits on its first frame until they are done; a still picture shows frame 0.
float animation_clock(const ContentRequest& request, float draw_secs);

// An SVG picture or a Lottie animation: its frame of the moment, rendered at its size on the
// screen in steps of 16 pixels, painted as a picture.
PaintedContent paint_vector(gfx::Painter& painter, const ContentRequest& request,
                            const Vector& vector);

// A card: the frame of the moment of its last ready render, painted as a picture; while there is
// none, a placeholder saying why.
PaintedContent paint_card(gfx::Painter& painter, const ContentRequest& request, const Web& web);

// When a card's painting stops changing (content_still_after).
std::optional<float> card_still_after(const Element& element, const Web& web);

}  // namespace tav
