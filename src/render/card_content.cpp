#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "render/board_viewport.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/content_painters_p.h"
#include "render/entrances.h"
#include "render/item_colours.h"

namespace tav {
namespace {

constexpr std::string_view needs_browser =
    "Cards need a browser engine. Install Chrome, Edge or Chromium, or let Tavrolin download its "
    "own (about 110 MB, once).";

// The message is 14 units on a board shown at one painter unit per board unit, no smaller than
// at 0.6, no larger than 22, and keeps 12 units clear of either side.
constexpr float message_size = 14.0f;
constexpr float smallest_scale = 0.6f;
constexpr float largest_message = 22.0f;
constexpr float message_margins = 24.0f;
constexpr float narrowest_message = 40.0f;

// The stand-in box is the item's ink faint enough to read as a space kept for the card on any
// board, with a clearer edge; the message is a half-strong ink. Corners and edge are board units.
constexpr float box_fill_share = 0.03f;
constexpr float box_edge_share = 0.3f;
constexpr float message_share = 0.6f;
constexpr float box_corner = 16.0f;
constexpr float box_edge = 2.0f;

// The item's entry of the frame cache: set to a ready render, else the one it last showed.
std::optional<CardFrameEntry> frame_entry(uint64_t id, const std::string& key,
                                          const CardReady* ready) {
    return with_card_frame_cache([&](CardFrameCache& cache) -> std::optional<CardFrameEntry> {
        if (ready) {
            CardFrameEntry& entry = cache.shown[id];
            entry.key = key;
            entry.frames = ready->baked.frames;
            entry.fps = ready->baked.fps;
            return entry;
        }
        const auto found = cache.shown.find(id);
        if (found == cache.shown.end()) return std::nullopt;
        return found->second;
    });
}

// The still picture in the editor's views and for a still card; otherwise the frame of the
// moment, held on the last one once the animation ends.
std::optional<ItemTexture> frame_texture(TextureSource& textures, const CardFrameEntry& entry,
                                         const ContentRequest& request) {
    const bool still = request.progress >= 1.0f && request.since_drawn < 0.0f;
    if (entry.frames == 0 || still) return textures.cached_texture(entry.key);
    const float clock = animation_clock(request, request.element.draw_secs);
    const float frame =
        std::fmin(std::floor(clock * entry.fps), static_cast<float>(entry.frames - 1));
    return textures.load_element_picture(entry.key, frame, 0, 0);
}

// Why the card has no frame yet: its failure, the missing browser, or that it is being drawn
// (written into `note`).
std::string_view waiting_message(const std::optional<CardRender>& render,
                                 const PaintContext& context, std::string& note) {
    if (render) {
        if (const auto* failed = std::get_if<CardFailed>(&*render)) return failed->message;
    }
    if (context.browser_found && !context.browser_found()) return needs_browser;
    drawing_card_note(render ? std::get_if<CardRendering>(&*render) : nullptr, note);
    return note;
}

// The card's space on the board, in its ink at low contrast, with the message on it.
void paint_waiting_card(gfx::Painter& painter, const ContentRequest& request,
                        std::string_view message) {
    const gfx::Rect box = request.box;
    const float scale = request.pixels_per_unit;
    const float alpha = static_cast<float>(request.ink.a) / 255.0f;
    const Rgb ink = request.element.color;
    painter.add_rect(box, box_corner * scale, colour_with_alpha(ink, box_fill_share * alpha),
                     {box_edge * scale, colour_with_alpha(ink, box_edge_share * alpha)});
    const PlaceholderMessage look{
        .size = std::fmin(std::fmax(scale, smallest_scale) * message_size, largest_message),
        .wrap_width = std::fmax(box.width() - message_margins, narrowest_message),
        .colour = colour_with_alpha(ink, message_share * alpha)};
    paint_placeholder_message(painter, request.context.fonts, message, look, rect_centre(box));
}

}  // namespace

PaintedContent paint_card(gfx::Painter& painter, const ContentRequest& request, const Web&) {
    const Element& element = request.element;
    const PaintContext& context = request.context;
    // Always a request for a card.
    const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
    const std::optional<CardRender> render = load_card_frames(job->key);
    const CardReady* ready = render ? std::get_if<CardReady>(&*render) : nullptr;
    const std::optional<CardFrameEntry> entry = frame_entry(element.id, job->key, ready);
    const std::optional<ItemTexture> texture =
        entry && context.textures ? frame_texture(*context.textures, *entry, request)
                                  : std::nullopt;
    if (texture) return paint_picture(painter, request, texture, entry->key);

    std::string note;  // a card waits only until it is drawn
    paint_waiting_card(painter, request, waiting_message(render, context, note));
    return {};
}

std::optional<float> card_still_after(const Element& element, const Web&) {
    const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
    const std::optional<CardRender> render = load_card_frames(job->key);
    const CardReady* ready = render ? std::get_if<CardReady>(&*render) : nullptr;
    // A card waiting for its render shows a note that can change.
    if (ready == nullptr) return std::nullopt;
    const Baked& baked = ready->baked;
    if (baked.frames == 0 || !(baked.fps > 0.0f)) return 0.0f;
    // Held on its last frame once the clock reaches it (frame_texture); a frame later, so that
    // the clock's rounding cannot still show the one before.
    const float held = static_cast<float>(baked.frames) / baked.fps;
    const float clock_at_entry =
        effective_reveal(element) == Reveal::Stages ? 0.0f : element.draw_secs;
    return std::fmax(held - clock_at_entry, 0.0f);
}

}  // namespace tav
