#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/enums.h"
#include "model/project.h"
#include "render/fonts/font_context.h"

namespace tav {

// Captions of the voice-over: the words of the clip playing at a time point, a few at a time,
// near the bottom of the board. Which word is spoken is estimated from the clip's length and the
// words' lengths. Everything is derived anew for each frame; the font context keeps the layouts
// of text that stays on the screen. One thread, like its font context.

// The seconds captions run ahead of the voice.
inline constexpr float caption_lead_secs = 0.08f;

// A run of consecutive words: `count` words from word `first`.
struct CaptionChunk {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const CaptionChunk&, const CaptionChunk&) = default;
};

// The chunks a caption shows one after another, into `chunks` (emptied first, kept for its
// capacity): a chunk ends after `chunk_size` words, or once it holds 3 words or more after a word
// ending in ".", ",", "!", "?", ";" or ":".
void caption_chunks(std::span<const std::string_view> words, std::size_t chunk_size,
                    std::vector<CaptionChunk>& chunks);

// The look a project's captions take: its `caption_style`, where `Auto` is Karaoke on a Wide
// board and Pop on a Tall or Square one. Never `Auto`.
CaptionStyle shown_caption_style(const Project& project);

// Words per chunk of a look: 7 for Karaoke, 3 for Pop, 5 for Keywords.
std::size_t caption_chunk_size(CaptionStyle style);

// The words of the clip being spoken and their chunks, views into the project's narration text;
// kept from frame to frame for their capacity.
struct CaptionText {
    std::vector<std::string_view> words;
    std::vector<CaptionChunk> chunks;
};

// Where the voice is among the chunks.
struct CaptionMoment {
    std::size_t chunk = 0;   // index into the chunks
    std::size_t word = 0;    // within the chunk, from 0
    float word_secs = 0.0f;  // since that word began
};

// What the captions show at `t` seconds: the first clip of `narration_schedule` that plays at
// t + `caption_lead_secs`, its item's narration split at white space into `text`, and the word
// being spoken, each word lasting in proportion to its characters plus one. None when no clip
// plays, its text has no words, or rounding puts the time past the last chunk.
std::optional<CaptionMoment> caption_moment(const std::vector<Element>& elements,
                                            std::size_t chunk_size, float t, CaptionText& text);

// Where a caption stands on a board's screen rectangle, in its pixels.
struct CaptionPlace {
    float size =
        0.0f;     // base letter size: 4.2 % of the shorter side on Wide, else 6 %; at least 10
    Vec2 anchor;  // the caption's centre: across the middle, 91 %, 70 % or 89 % down
    float wrap_width = 0.0f;  // 95 %, 76 % or 85.5 % of the width
};

CaptionPlace caption_place(Shape shape, gfx::Rect rect);

// The two most telling words of a chunk, by index within it: the candidates of `caption_words`
// by score, high first, ties going to the later word. Fewer when there are fewer candidates.
struct CaptionKeyWords {
    std::array<std::size_t, 2> words{};  // the first `count` hold
    std::size_t count = 0;
};

CaptionKeyWords caption_key_words(std::span<const std::string_view> chunk);

// Paints the caption of time `t` over the board's screen rectangle when the project's captions
// are on, in its shown style: Karaoke (the chunk in a rounded dark box, the spoken word yellow),
// Pop (capitals, each word popping in as it is spoken, outlined) or Keywords (the chunk with its
// key words larger and yellow, outlined). Text is in the proportional family "Clean".
void paint_captions(FontContext& fonts, gfx::Painter& painter, const Project& project,
                    gfx::Rect rect, float t);

}  // namespace tav
