/*
 * Works out the texts and choices of the animation settings and applies the ones that need more
 * than setting a field. The summaries read the project and return a view or refill the caller's
 * string. The hand functions share one table of tiles: the summary asks hand_tile_selected about
 * each tile in turn, and a clicked tile goes to apply_hand_pick. A new shape goes through the edit
 * history, while the ink and pause helpers change the project they are given and leave recording
 * to their caller.
 */
#include "app/settings_rules.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <fmt/core.h>

#include "app/edit_history.h"
#include "app/engine_downloads.h"
#include "app/status_message.h"
#include "model/enum_words.h"
#include "model/reframe.h"
#include "model/shape_texts.h"
#include "model/timing.h"
#include "model/video_length.h"
#include "model/voice_over.h"
#include "platform/unicode.h"
#include "render/element_size.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {
namespace {

// The tiles before and after the gallery hands.
constexpr std::size_t first_gallery_tile = 2;
// Two tiles before the gallery hands, ten hands and the own-picture tile after them: 2 + 10 + 1.
constexpr std::size_t hand_tile_count = 13;

// Upper-cases the first byte when it is an ASCII letter (every summary starts with one).
void capitalise_first(std::string& text) {
    // 's' (115) becomes 'S' (83). The first byte of a longer UTF-8 character is outside a to z and
    // stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
}

std::array<HandChoice, hand_tile_count> make_hand_choices() {
    std::array<HandChoice, hand_tile_count> tiles{};
    tiles[0] = {{}, "Classic", HandLook::Classic, "The original Tavrolin hand"};
    tiles[1] = {{}, "Shaded", HandLook::Realistic, "Drawn with shading and fingernails"};
    std::size_t next = first_gallery_tile;
    for (const HandAsset& hand : gallery_hands()) {
        // Keeps the last slot for the own-picture tile: with 13 tiles the loop stops once next is
        // 12, so the write after it stays in range however many hands the gallery has.
        if (next + 1 >= tiles.size()) break;
        tiles[next++] = {hand.id, hand.label, HandLook::Asset, hand.credit};
    }
    tiles[next] = {{}, "My own…", HandLook::Photo, "Your own picture, SVG or Lottie hand"};
    return tiles;
}

}  // namespace

void settings_length_line(const Project& project, std::string& out) {
    out.clear();
    fmt::format_to(std::back_inserter(out), "{} items, {} long", project.elements.size(),
                   time_text(compute_total_secs(project)));
}

std::string_view background_summary(Rgb background) {
    for (const BoardPreset& preset : BOARD_PRESETS) {
        if (preset.color == background) return preset.name;
    }
    return "Custom";
}

std::string_view hand_summary(const Project& project) {
    const std::span<const HandChoice> tiles = hand_choices();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (hand_tile_selected(project, i)) return tiles[i].label;
    // Reached when no tile matches the project's look.
    return tiles.front().label;
}

std::string_view look_summary(Texture texture) {
    return enum_label(texture);
}

void camera_settings_summary(const Project& project, std::string& out) {
    out.assign(agent_word(project.camera_style));
    if (project.punch_in) out += ", punch-in";
    capitalise_first(out);
}

std::string_view motion_summary(Motion motion) {
    return enum_name(motion);
}

void voice_sound_summary(const Project& project, std::string& out) {
    out.clear();
    if (project.captions) out += "captions";
    // The separator depends on what is already there: sound effects alone give "Sound effects",
    // with captions "Captions, sound effects".
    if (project.sfx) out += out.empty() ? "sound effects" : ", sound effects";
    // With neither switched on, the voice pacing stands in, so the summary still says something.
    if (out.empty()) out.assign(agent_word(project.voice_pacing));
    capitalise_first(out);
}

void music_summary(const Project& project, std::string& out) {
    if (!project.music) {
        out.assign("None");
        return;
    }
    const std::string_view path = *project.music;
    const std::size_t slash = path.rfind('/');
    // "clips/tune.mp3" gives "tune.mp3"; a path without a slash is shown whole.
    out.assign(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string_view presentation_summary(bool click_to_advance) {
    return click_to_advance ? "Waits for a click" : "Plays through";
}

void ending_summary(const Project& project, std::string& out) {
    out.clear();
    if (project.zoom_out_at_end) {
        fmt::format_to(std::back_inserter(out), "Zoom out, hold {:.1f} s", project.end_hold_secs);
    } else {
        fmt::format_to(std::back_inserter(out), "Hold {:.1f} s", project.end_hold_secs);
    }
}

void change_shape(EditorApp& app, GuiCtx& ctx, Shape picked) {
    if (picked == app.project.shape) return;
    // Records any edit still pending first; otherwise it would share an undo step with the refit,
    // and one undo would take back both.
    commit_changes(app);
    app.project = reframe_project(app.project, picked, item_measure(ctx.gui.fonts));
    commit_changes(app);
    app.shape_preview_project.reset();
    app.view_fitted = false;
    const ShapeTileTexts& texts = shape_texts(picked);
    set_status_message(app, ctx,
                       fmt::format("Now {}: every camera was refitted for {}",
                                   to_lower(texts.long_name), texts.uses));
}

void recolour_default_ink(Project& project, Rgb before) {
    // The project must already hold the new background here, as the new ink is derived from it;
    // `before` is the only trace of the old one.
    const Rgb from = default_ink(before);
    const Rgb to = default_ink(project.background);
    if (from != to) recolour_items(project.elements, from, to);
}

std::size_t stretched_voice_pauses(const Project& project) {
    return static_cast<std::size_t>(std::ranges::count_if(project.elements, stretched_voice_pause));
}

void remove_voice_pauses(Project& project) {
    tighten_voice_pauses(project);
}

void voice_pause_button_text(std::size_t count, std::string& out) {
    out.clear();
    // Only a count of 1 drops the "s": 0 gives "Remove 0 voice pauses".
    fmt::format_to(std::back_inserter(out), "Remove {} voice pause{}", count,
                   count == 1 ? "" : "s");
}

std::span<const HandChoice> hand_choices() {
    // Built on the first call and kept until the program ends, so the spans handed out, and
    // references to their tiles, stay valid.
    static const std::array<HandChoice, hand_tile_count> tiles = make_hand_choices();
    return tiles;
}

bool hand_tile_selected(const Project& project, std::size_t index) {
    const std::span<const HandChoice> tiles = hand_choices();
    if (index >= tiles.size()) return false;
    const HandChoice& tile = tiles[index];
    // The gallery tiles all share the look Asset, so the look alone can't tell them apart and the
    // id decides.
    if (tile.look == HandLook::Asset) {
        // A gallery id that names no gallery hand draws the first one.
        return project.hand_look == HandLook::Asset &&
               (project.hand_asset == tile.gallery_id ||
                (gallery_hand(project.hand_asset) == nullptr && index == first_gallery_tile));
    }
    // Cartoon has no tile of its own; without this case such a project would have no tile shown as
    // chosen.
    return project.hand_look == tile.look ||
           (tile.look == HandLook::Classic && project.hand_look == HandLook::Cartoon);
}

bool apply_hand_pick(EditorApp& app, GuiCtx& ctx, const HandChoice& tile) {
    Project& project = app.project;
    if (project.hand == Pen::None) project.hand = Pen::Marker;
    project.hand_look = tile.look;
    if (tile.look == HandLook::Asset) {
        // Written for gallery tiles only, so the last gallery id survives a change to Classic,
        // Shaded or an own picture.
        project.hand_asset = tile.gallery_id;
        const HandAsset* hand = gallery_hand(tile.gallery_id);
        // A hand that comes with a PNG doesn't need the vector engine, so picking it starts no
        // download.
        if (hand != nullptr && hand->png.empty() && !thorvg_loaded()) {
            start_thorvg_download(app, ctx);
        }
    }
    // The look is already Photo when this returns true, so the project keeps that look even if the
    // dialog brings no picture.
    return tile.look == HandLook::Photo && !project.hand_photo;
}

}  // namespace tav
