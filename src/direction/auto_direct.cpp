#include "direction/auto_direct.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <variant>

#include <fmt/core.h>

#include "direction/direction_text.h"
#include "model/enum_words.h"
#include "model/timing.h"
#include "model/voice_over.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr float words_per_second = 3.5f;
constexpr float hook_move_secs = 0.3f;
constexpr float least_end_hold_secs = 2.5f;
constexpr float text_headline_size = 70.0f;
// The longest silence left before a voice: under the review's 6 s, so that the beat sync of music
// added afterwards cannot bring one back.
constexpr float longest_silence_secs = 5.0f;
constexpr float quickest_picture_secs = 1.5f;
constexpr float shortest_picture_pause_secs = 0.3f;

// v within lo ... hi; NaN becomes lo.
float clamp_secs(float v, float lo, float hi) {
    return std::fmin(std::fmax(v, lo), hi);
}

// A luminance 0.3 r + 0.59 g + 0.11 b above 128, in whole numbers so that exactly 128 stays dark.
bool is_light_board(Rgb background) {
    return 30 * background.r + 59 * background.g + 11 * background.b > 12800;
}

void direct_look(Project& project) {
    project.vignette = true;
    const bool light = is_light_board(project.background);
    project.texture = light ? Texture::Paper : Texture::Chalk;
    if (light && project.hand == Pen::None) {
        project.hand = Pen::Marker;
    } else if (!light && (project.hand == Pen::Marker || project.hand == Pen::None)) {
        project.hand = Pen::Chalk;
    }
    project.hand_shadow = true;
}

void direct_voice(Project& project, std::vector<std::string>& changes) {
    if (std::ranges::none_of(project.elements, is_voiced)) return;
    const std::size_t shortened = tighten_voice_pauses(project);
    project.voice_pacing = VoicePacing::Flow;
    project.captions = true;
    changes.push_back(fmt::format(
        "Voice flows over the pictures (removed {} waiting pause(s)); captions on.", shortened));
    if (project.music && project.music_volume > 0.5f) {
        project.music_volume = 0.4f;
        changes.emplace_back("Music lowered under the voice.");
    }
}

// How many drawings and pictures (images and vectors) the pacing has visited so far: their
// entrances and times take turns.
struct PaceCounters {
    std::size_t drawings = 0;
    std::size_t pictures = 0;
};

void pace_drawing(Element& item, PaceCounters& seen, bool bold) {
    std::size_t& d = seen.drawings;
    item.reveal = bold && (d + 1) % 4 == 0 ? Reveal::Pop : Reveal::Draw;
    item.draw_secs = d % 2 == 0 ? 2.6f : 2.0f;
    item.pause_secs = clamp_secs(item.pause_secs, 0.4f, 1.2f);
    ++d;
    if (bold && d % 3 == 0 && item.emphasis == Emphasis::None) item.emphasis = Emphasis::Float;
}

void pace_text(Element& item, std::size_t index, float reading_secs, float words) {
    const Text& text = std::get<Text>(item.kind);
    const bool headline = index == 0 || text.size >= text_headline_size;
    if (trim(text.text).starts_with("•")) {
        item.reveal = Reveal::WordByWord;
    } else if (headline) {
        item.reveal = Reveal::Typewriter;
    } else {
        item.reveal = index % 2 == 0 ? Reveal::WordByWord : Reveal::Cascade;
    }
    item.draw_secs = clamp_secs(words * 0.28f, 0.8f, 3.5f);
    item.pause_secs = clamp_secs(reading_secs - item.draw_secs, 0.5f, 3.0f);
    if (headline && item.emphasis == Emphasis::None) item.emphasis = Emphasis::Underline;
}

void pace_card(Element& item, float reading_secs) {
    const Web& web = std::get<Web>(item.kind);
    if (web.card.animate && web.frames != 0.0f) {
        item.reveal = Reveal::Instant;
        if (web.frames > 0.0f && web.fps > 0.0f) item.draw_secs = web.frames / web.fps;
    } else {
        const std::string& kind = web.card.template_key;
        const bool drawn =
            kind == "chart" || kind == "steps" || kind == "table" || kind == "timeline";
        item.reveal = drawn ? Reveal::Draw : Reveal::Wipe;
        item.draw_secs = clamp_secs(item.draw_secs, 1.2f, 3.0f);
    }
    item.pause_secs = clamp_secs(reading_secs - 0.5f * item.draw_secs, 0.8f, 4.0f);
}

void pace_picture(Element& item, PaceCounters& seen) {
    if (seen.pictures % 2 == 0) {
        item.reveal = Reveal::Stages;
        item.draw_secs = clamp_secs(item.draw_secs, 3.0f, 5.0f);
    } else {
        item.reveal = Reveal::Carry;
        item.draw_secs = 1.6f;
    }
    ++seen.pictures;
}

// Reading-paced timings and varied entrances for every item, in play order.
void pace_items(std::vector<Element>& items, bool bold) {
    PaceCounters seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Element& item = items[i];
        const Reveal before = item.reveal;
        const float held_pause = item.pause_secs;
        const auto words = static_cast<float>(reading_words(item));
        const float reading_secs = words / words_per_second;
        if (std::holds_alternative<Drawing>(item.kind)) {
            pace_drawing(item, seen, bold);
        } else if (std::holds_alternative<Text>(item.kind)) {
            pace_text(item, i, reading_secs, words);
        } else if (std::holds_alternative<Web>(item.kind)) {
            pace_card(item, reading_secs);
        } else {
            pace_picture(item, seen);
        }
        // A third drawing in a row with the same entrance pops instead.
        if (i >= 2 && std::holds_alternative<Drawing>(item.kind) &&
            item.reveal == items[i - 1].reveal && item.reveal == items[i - 2].reveal) {
            item.reveal = Reveal::Pop;
        }
        item.move_secs = i == 0 ? hook_move_secs : clamp_secs(item.move_secs, 0.0f, 1.0f);
        if (before == Reveal::Glide) item.reveal = Reveal::Glide;
        if (item.pause_held) item.pause_secs = held_pause;  // chosen on purpose
    }
}

// On a phone the first line must be readable within the first seconds: the items before it
// (at most two) and its own entrance are shortened.
void open_for_phone(Project& project, std::vector<std::string>& changes) {
    if (project.shape == Shape::Wide) return;
    const std::optional<TextItem> opening = opening_text(project.elements);
    if (!opening || opening->index > 2) return;
    const std::size_t h = opening->index;
    for (std::size_t i = 0; i < h; ++i) {
        project.elements[i].draw_secs = std::fmin(project.elements[i].draw_secs, 1.0f);
        project.elements[i].pause_secs = std::fmin(project.elements[i].pause_secs, 0.2f);
    }
    Element& first_line = project.elements[h];
    first_line.move_secs = std::fmin(first_line.move_secs, hook_move_secs);
    first_line.draw_secs = std::fmin(first_line.draw_secs, h == 0 ? 1.2f : 1.0f);
    changes.push_back(fmt::format(
        "Phone opening: the first line is readable by {:.1f} s, inside the first 3 seconds.",
        step_times(project.elements, h).draw_end));
}

// What a picture between two voices can give up: its drawing down to the quickest a picture is
// drawn, its pause down to the shortest.
float picture_spare_secs(const Element& item) {
    if (std::holds_alternative<Text>(item.kind) || std::holds_alternative<Web>(item.kind))
        return 0.0f;
    return std::fmax(item.draw_secs - quickest_picture_secs, 0.0f) +
           std::fmax(item.pause_secs - shortest_picture_pause_secs, 0.0f);
}

// Makes the pictures quicker by up to `wanted` seconds in all, each by the same share of what it
// can give up; gives the seconds taken off.
float quicken_pictures(std::span<Element> pictures, float wanted) {
    float spare = 0.0f;
    for (const Element& item : pictures)
        spare += picture_spare_secs(item);
    if (!(spare > 0.0f)) return 0.0f;
    const float share = std::fmin(wanted / spare, 1.0f);
    for (Element& item : pictures) {
        if (!(picture_spare_secs(item) > 0.0f)) continue;
        item.draw_secs -= share * std::fmax(item.draw_secs - quickest_picture_secs, 0.0f);
        item.pause_secs -= share * std::fmax(item.pause_secs - shortest_picture_pause_secs, 0.0f);
    }
    return share * spare;
}

// Brings each voice that would follow a long silence up to the voice before it: the pictures
// between them are drawn quicker, and what silence is left is taken off by starting the voice
// earlier than its item. Walks the items once, with the voice schedule's rules.
void close_voice_silences(std::vector<Element>& items, std::vector<std::string>& changes) {
    std::size_t closed = 0;
    float step_start = 0.0f;
    float free_from = 0.0f;
    std::optional<std::size_t> last_voiced;
    float last_voice_end = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        StepTimes t = step_times_from(step_start, items[i]);
        if (!is_voiced(items[i]) || !(items[i].narration->secs > 0.0f)) {
            step_start = t.step_end;
            continue;
        }
        Narration& voice = *items[i].narration;
        const auto starts_at = [&] {
            return std::fmax(std::fmax(t.draw_start + voice.offset, 0.0f), free_from);
        };
        if (last_voiced && starts_at() - last_voice_end > longest_silence_secs) {
            const std::span between(items.begin() + *last_voiced + 1, items.begin() + i);
            step_start -=
                quicken_pictures(between, starts_at() - last_voice_end - longest_silence_secs);
            t = step_times_from(step_start, items[i]);
            if (const float left = starts_at() - last_voice_end - longest_silence_secs; left > 0.0f)
                voice.offset -= left;
            ++closed;
        }
        const float start = starts_at();
        last_voiced = i;
        last_voice_end = start + voice.secs;
        free_from = last_voice_end + clip_gap_secs;
        step_start = t.step_end;
    }
    if (closed > 0) {
        changes.push_back(fmt::format(
            "Closed {} long silence(s) in the voice with quicker pictures or an earlier voice.",
            closed));
    }
}

}  // namespace

std::vector<std::string> apply_direction(Project& project, bool bold) {
    std::vector<std::string> changes;
    project.camera_style = CameraStyle::Swoop;
    project.camera_drift = true;
    project.punch_in = true;

    if (project.motion == Motion::Calm) {
        project.motion = bold ? Motion::Bouncy : Motion::Lively;
        changes.push_back(fmt::format("Motion set to {}.", agent_word(project.motion)));
    }

    direct_look(project);
    changes.emplace_back("Camera: cinematic swoop moves with a slow push-in on every shot.");
    changes.emplace_back("Look: hand shadow, board texture and a soft vignette.");

    direct_voice(project, changes);

    pace_items(project.elements, bold);
    // Reading pauses would stop the flowing voice again: voiced items keep the short pause.
    tighten_voice_pauses(project);
    changes.push_back(fmt::format(
        "Paced {} items for reading (about 3.5 words per second) with varied entrances; fast 0.3 "
        "s hook.",
        project.elements.size()));

    open_for_phone(project, changes);
    close_voice_silences(project.elements, changes);

    project.end_hold_secs = std::fmax(project.end_hold_secs, least_end_hold_secs);

    if (const std::size_t moved = sync_to_beat(project); moved > 0)
        changes.push_back(fmt::format("Moved {} item(s) onto the music's beat.", moved));

    if (project.shape == Shape::Wide) {
        project.zoom_out_at_end = true;
        changes.emplace_back("Ending: zoom out to the whole board and hold 2.5 s.");
    } else {
        changes.emplace_back("Ending: hold the last shot 2.5 s.");
    }
    return changes;
}

}  // namespace tav
