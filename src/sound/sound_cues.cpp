/*
 * Turns a project's elements into a list of timed sound cues, without synthesising any sound. One
 * pass walks the elements in order, deriving each one's step times from the end of the step
 * before. Each element's reveal, emphasis and exit effects, and the camera move to it, then decide
 * which cues are added. The helpers depend only on their arguments, so the running step start is
 * the only state carried between elements.
 */
#include "sound/sound_cues.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/effects.h"
#include "model/timing.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr float camera_whoosh_min_move = 0.35f;
constexpr float camera_whoosh_max_len = 1.1f;
constexpr float camera_whoosh_strength = 0.6f;
constexpr float scribble_min_draw = 0.3f;
constexpr float scribble_delay = 0.08f;  // of the draw time
constexpr float scribble_share = 0.84f;  // of the draw time
constexpr float entrance_whoosh_min = 0.3f;
constexpr float entrance_whoosh_max = 0.8f;
constexpr float entrance_whoosh_strength = 0.45f;
constexpr float pop_delay = 0.15f;  // of the draw time
constexpr float emphasis_scribble_len = 0.6f;
constexpr float exit_whoosh_len = 0.55f;
constexpr float exit_whoosh_strength = 0.4f;
constexpr uint32_t typed_clicks_otherwise = 10;
constexpr uint32_t word_clicks_otherwise = 4;

// Null for an element that isn't text. Otherwise the pointer refers into the element itself and is
// good only while that text stays in place.
const std::string* text_of(const Element& item) {
    const Text* text = std::get_if<Text>(&item.kind);
    return text ? &text->text : nullptr;
}

// Empty or all-blank text still gets one click, since a count of 0 would be silent. The upper
// bound keeps the narrowing cast from wrapping.
uint32_t at_least_one(std::size_t count) {
    return static_cast<uint32_t>(std::clamp<std::size_t>(count, 1, UINT32_MAX));
}

// One click per character that is not white space.
uint32_t typed_clicks(const Element& item) {
    const std::string* text = text_of(item);
    if (!text) return typed_clicks_otherwise;
    std::size_t count = 0;
    for (std::string_view word : split_at_white_space(*text))
        count += char_count(word);
    return at_least_one(count);
}

// One click per word: "Hi you" gives 2 here and 5 in typed_clicks.
uint32_t word_clicks(const Element& item) {
    const std::string* text = text_of(item);
    if (!text) return word_clicks_otherwise;
    return at_least_one(split_at_white_space(*text).size());
}

std::optional<TimedCue> reveal_cue(const Element& item, float start, uint8_t tone) {
    const float draw = item.draw_secs;
    switch (effect(item.reveal).family) {
        case RevealFamily::Draw:
            // Written as a negation so that a NaN draw time is refused along with those of 0.3 s
            // or less.
            if (!(draw > scribble_min_draw)) return std::nullopt;
            // A 2 s draw scribbles from 0.16 s for 1.68 s, so the sound ends at 1.84 s, inside the
            // draw.
            return TimedCue{start + scribble_delay * draw, Scribble{scribble_share * draw, tone}};
        case RevealFamily::Type:
            // The typewriter clicks once a letter, the others once a word.
            return TimedCue{start,
                            Clicks{draw, item.reveal == Reveal::Typewriter ? typed_clicks(item)
                                                                           : word_clicks(item)}};
        case RevealFamily::Slide:
            // The length follows the draw time within bounds: 0.1 s gives a 0.3 s whoosh and 2 s
            // gives 0.8 s.
            return TimedCue{start,
                            Whoosh{std::clamp(draw, entrance_whoosh_min, entrance_whoosh_max),
                                   entrance_whoosh_strength}};
        case RevealFamily::Pop:
            return TimedCue{start + pop_delay * draw, Pop{}};
        case RevealFamily::Fade:
            return std::nullopt;
    }
    return std::nullopt;
}

bool exit_whooshes(ExitFamily family) {
    switch (family) {
        case ExitFamily::Stay:
        case ExitFamily::Fade:
            return false;
        case ExitFamily::Shrink:
        case ExitFamily::Slide:
        case ExitFamily::Erase:
            return true;
    }
    return false;
}

}  // namespace

// The result indexes scribble_filters in sound_effects.cpp, where 2 also turns on the chalk
// crackle, so both sides must change together.
uint8_t pen_tone(Pen pen) {
    switch (pen) {
        case Pen::Pencil:
            return 1;
        case Pen::Chalk:
            return 2;
        case Pen::Marker:
        case Pen::BrushPen:
        case Pen::None:
            break;
    }
    return 0;
}

std::vector<TimedCue> sound_cues(const Project& project) {
    const uint8_t tone = pen_tone(project.hand);
    std::vector<TimedCue> cues;
    float step_start = 0.0f;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Element& item = project.elements[i];
        const StepTimes t = step_times_from(step_start, item);
        // Advanced for every element, even one without a cue, because the next step is timed from
        // here.
        step_start = t.step_end;
        // The first element never gets a camera whoosh, however long its move. Later moves sound
        // from 0.35 s up, and a 2 s move is held to 1.1 s.
        if (i > 0 && item.move_secs >= camera_whoosh_min_move &&
            project.camera_style != CameraStyle::Cut) {
            cues.push_back({t.step_start, Whoosh{std::fmin(item.move_secs, camera_whoosh_max_len),
                                                 camera_whoosh_strength}});
        }
        if (std::optional<TimedCue> cue = reveal_cue(item, t.draw_start, tone)) {
            cues.push_back(*cue);
        }
        if (effect(item.emphasis).mark) {
            cues.push_back({t.draw_end, Scribble{emphasis_scribble_len, tone}});
        }
        if (exit_whooshes(effect(item.exit).family)) {
            cues.push_back({t.step_end, Whoosh{exit_whoosh_len, exit_whoosh_strength}});
        }
    }
    return cues;
}

}  // namespace tav
