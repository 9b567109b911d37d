/*
 * Applies a call's scene settings to the session's project and describes the arguments it takes.
 * set_scene_tool hands the project to apply_scene, which runs small setters in a fixed order; a
 * setter leaves its fields alone when its key is absent, so a call changes just what it names.
 * Setters that can fail return a SceneStep, whose text becomes the tool's error. The project is
 * edited in place, saved only once the steps have succeeded, and then summed up in the reply. The
 * order matters, since later setters can override the hand look or work on fields set earlier.
 */
#include "mcp/tools/scene_tool.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "base/try.h"
#include "cards/browser_search.h"
#include "cards/card_renderer.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/card_item.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/project_summary.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_save.h"
#include "mcp/tools/word_lists.h"
#include "model/enum_words.h"
#include "model/reframe.h"
#include "model/setting_limits.h"
#include "model/shape_word.h"
#include "model/timing.h"
#include "model/voice_over.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_download.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {

using nlohmann::json;

namespace {

using SceneStep = std::expected<void, std::string>;

// The boolean under `key`; any other value counts as absent.
std::optional<bool> scene_flag(const json& args, std::string_view key) {
    // The type is checked before get<bool>, which throws on any other type. The text "true" or the
    // number 1 therefore gives nullopt, just as a missing key does.
    if (!args.is_object()) return std::nullopt;
    const auto found = args.find(key);
    if (found == args.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

// An absent flag must not read as false: with {"captions": true} the other flags keep the values
// the project has.
void set_flag(const json& args, std::string_view key, bool& field) {
    if (const std::optional<bool> flag = scene_flag(args, key)) field = *flag;
}

// A scene word under `key` read by `parse` into `field`; an unknown word fails with the
// property's options.
template <class E>
SceneStep set_scene_word(const json& args, std::string_view key, E& field,
                         std::optional<E> (*parse)(std::string_view),
                         std::vector<std::string> (*options)()) {
    const std::optional<std::string> word = arg_string(args, key);
    if (!word) return {};
    // Parsed before field is touched, so an unknown word leaves the old setting in place.
    const std::optional<E> value = parse(*word);
    if (!value) {
        // The option list is built only on this path. For {"hand": "xyz"} the text starts "Unknown
        // hand 'xyz'. Options: " and goes on with the words of the list passed in, so parse and
        // options must belong to the same property.
        return std::unexpected(
            fmt::format("Unknown {} '{}'. Options: {}", key, *word, fmt::join(options(), ", ")));
    }
    field = *value;
    return {};
}

// The new board, with every item in the old board's ink given the new board's ink.
SceneStep set_background(const json& args, Project& project) {
    // The result has two layers: an outer error is a colour that could not be read, an empty inner
    // value means that no new board was asked for, and ** reaches the colour itself.
    const std::expected<std::optional<Rgb>, std::string> board = arg_color(args, "background");
    if (!board) return std::unexpected(board.error());
    if (!*board) return {};
    // Must be taken before the board changes. Afterwards default_ink would give the new board's
    // ink, and the items still in the old ink could not be found.
    const Rgb old_ink = default_ink(project.background);
    project.background = **board;
    recolour_items(project.elements, old_ink, default_ink(**board));
    return {};
}

// The music path (none for ""); the composer tempo belongs to the music it replaces.
void set_music_path(const json& args, Project& project) {
    // There are three cases: an absent key changes nothing, "" clears the path and any other text
    // replaces it.
    std::optional<std::string> music = arg_string(args, "music");
    if (!music) return;
    if (music->empty()) {
        project.music.reset();
    } else {
        project.music = std::move(*music);
    }
    // Runs for both a cleared and a replaced path, even when the same path is sent again.
    // apply_scene sets the music before the beat sync, so a call that sends both syncs with no
    // tempo held.
    project.music_bpm.reset();
}

// The number under `key` as given: call_tool has held it to its schema's range.
void set_number(const json& args, std::string_view key, float& field) {
    // Nothing is clamped here, so the limits of a setting are those its row in
    // set_scene_properties gives.
    if (const std::optional<float> value = arg_number(args, key)) field = *value;
}

// Cards too wide for the new shape are laid out narrower and, when the card engine is here,
// rendered at once, so that the refit frames them at their new heights. A render that fails
// otherwise than by the call's stop leaves its card at its old height, to show its failure
// wherever it is drawn.
SceneStep set_shape(const json& args, Project& project, const CallWatch& watch) {
    const std::optional<std::string> word = arg_string(args, "shape");
    if (!word) return {};
    const auto shape = read_shape_word(*word);
    if (!shape) return std::unexpected(shape.error());
    // Sending the shape already in use ends the step here, so no card is laid out or rendered
    // again and nothing is reframed.
    if (*shape == project.shape) return {};
    // This has to be a copy: fit_cards_to_shape edits the elements in place, and the old widths
    // are needed below to tell which cards it changed.
    const std::vector<Element> before = project.elements;
    fit_cards_to_shape(project, *shape);
    // Looked up once for the whole loop. Without a browser the loop body never runs, and the
    // reframe works with the heights the cards already have.
    const bool engine = find_browser().has_value();
    for (std::size_t i = 0; i < before.size() && engine; ++i) {
        const auto* was = std::get_if<Web>(&before[i].kind);
        // Index i must mean the same item in both lists, and a Web item must still be a Web, or
        // std::get throws. A card that was 900 wide and still is gets skipped; one cut from 900 to
        // 700 goes on to be rendered.
        if (!was || std::get<Web>(project.elements[i].kind).w == was->w) continue;
        // The empty object passes none of this call's arguments on to the card. A stop is told
        // from other failures by comparing the error itself, so card_render_stopped must stay
        // distinct from the other messages.
        if (auto rendered = prepare_card_item(project.elements, i, json::object(), watch);
            !rendered && rendered.error() == card_render_stopped) {
            return std::unexpected(std::move(rendered.error()));
        }
    }
    // Has to follow the loop, because it frames the cards at the heights just rendered. It
    // replaces the whole project, so no pointer to an element should be kept across this line.
    project = reframe_with_fonts(project, *shape);
    return {};
}

// A gallery hand, which shows the look Asset. An SVG hand needs the vector engine: it is fetched
// now when none is loaded, and a failed fetch only leaves the hand undrawn until one is.
SceneStep set_gallery_hand(const json& args, Project& project) {
    std::optional<std::string> id = arg_string(args, "hand_asset");
    if (!id) return {};
    // Looked up before anything is stored, so an unknown id leaves both the hand and the look as
    // they were.
    const HandAsset* hand = gallery_hand(*id);
    if (hand == nullptr) {
        return std::unexpected(fmt::format("Unknown hand '{}'. Options: {}", *id,
                                           fmt::join(gallery_hand_ids(), ", ")));
    }
    project.hand_asset = std::move(*id);
    project.hand_look = HandLook::Asset;
    // Both tests come before the fetch: a hand without SVG data, or an engine that is already
    // loaded, starts no download.
    if (!hand->svg.empty() && !thorvg_loaded()) (void)download_thorvg();
    return {};
}

// The user's own hand picture from {path, tip, scale}; any value without a text path removes it
// and keeps the look.
void set_hand_photo(const json& args, Project& project) {
    if (!args.is_object()) return;
    const auto found = args.find("hand_photo");
    // A missing key keeps the current picture, unlike null or an object without a path, which go
    // on to the reset below.
    if (found == args.end()) return;
    const std::optional<std::string> path = arg_string(*found, "path");
    if (!path) {
        project.hand_photo.reset();
        return;
    }
    const auto tip = found->find("tip");
    // Built afresh and not merged with the old picture: sending only a path after a picture with
    // scale 1.5 gives scale 1.0 and default_hand_tip on both axes.
    project.hand_photo = HandPhoto{
        .path = *path,
        .tip =
            tip == found->end() ? Vec2{default_hand_tip, default_hand_tip} : hand_photo_tip(*tip),
        .scale = arg_number(*found, "scale").value_or(1.0f),
    };
    project.hand_look = HandLook::Photo;
}

// Every property in its fixed order; the first unknown word ends the call there.
SceneStep apply_scene(const json& args, Project& project, const CallWatch& watch,
                      std::size_t& tightened) {
    // Steps before a failing one keep their edits, as nothing here undoes them: with {"title":
    // "A", "hand": "xyz"} the title is already "A" when the hand is refused.
    if (std::optional<std::string> title = arg_string(args, "title")) {
        project.title = std::move(*title);
    }
    TAV_TRY(set_background(args, project));
    TAV_TRY(set_scene_word(args, "hand", project.hand, parse_pen_word, pen_words));
    set_music_path(args, project);
    set_number(args, "music_volume", project.music_volume);
    set_flag(args, "zoom_out_at_end", project.zoom_out_at_end);
    set_number(args, "end_hold_secs", project.end_hold_secs);
    set_flag(args, "click_to_advance", project.click_to_advance);
    // The one step that is given watch, since it may render cards and so can end because the call
    // was stopped.
    TAV_TRY(set_shape(args, project, watch));
    TAV_TRY(set_scene_word(args, "voice_pacing", project.voice_pacing, parse_voice_pacing_word,
                           voice_pacing_words));
    // Runs before hand_look, so a look named in the same call wins over the Asset set here:
    // hand_asset with hand_look "classic" stores the hand but ends in the classic look.
    TAV_TRY(set_gallery_hand(args, project));
    set_number(args, "hand_size", project.hand_size);
    TAV_TRY(set_scene_word(args, "camera_style", project.camera_style, parse_camera_style_word,
                           camera_style_words));
    TAV_TRY(set_scene_word(args, "motion", project.motion, parse_motion_word, motion_words));
    TAV_TRY(set_scene_word(args, "caption_style", project.caption_style, parse_caption_style_word,
                           caption_style_words));
    // set_flag would not do, because the items have to be synced too, after the field holds the
    // new value. The sync runs when false is sent as well; an absent flag runs nothing.
    if (const std::optional<bool> sync = scene_flag(args, "beat_sync")) {
        project.beat_sync = *sync;
        sync_to_beat(project);
    }
    set_flag(args, "punch_in", project.punch_in);
    TAV_TRY(set_scene_word(args, "hand_look", project.hand_look, parse_hand_look_word,
                           hand_look_words));
    TAV_TRY(set_scene_word(args, "sleeve", project.sleeve, parse_sleeve_word, sleeve_words));
    TAV_TRY(set_scene_word(args, "texture", project.texture, parse_texture_word, texture_words));
    set_flag(args, "camera_drift", project.camera_drift);
    set_flag(args, "captions", project.captions);
    set_flag(args, "sfx", project.sfx);
    set_number(args, "sfx_volume", project.sfx_volume);
    set_flag(args, "left_handed", project.left_handed);
    set_flag(args, "hand_shadow", project.hand_shadow);
    set_flag(args, "vignette", project.vignette);
    // Must stay after hand_look: a photo with a path ends in HandLook::Photo whatever look the
    // same call named, while a null photo leaves the look chosen above.
    set_hand_photo(args, project);
    // This is an action and not a stored setting, so it runs anew for each call that sends true.
    // It comes last, when the call's pacing and shape are already in place; otherwise tightened
    // keeps the caller's value.
    if (scene_flag(args, "tighten_voice_pauses").value_or(false)) {
        tightened = tighten_voice_pauses(project);
    }
    return {};
}

}  // namespace

ToolResult set_scene_tool(McpSession& session, const json& args) {
    // Starts at 0 so that the reply has a count even when no tightening was asked for.
    std::size_t tightened = 0;
    // Works on the session's own project and not on a copy, so edits made before an error are
    // still in memory when the error is returned.
    if (SceneStep applied = apply_scene(args, session.project, session.watch, tightened);
        !applied) {
        return std::unexpected(std::move(applied.error()));
    }
    // Reached only when every step succeeded, so a refused setting never gets as far as this save.
    // If the save itself fails, the caller gets its error and the edits stay in the session.
    if (auto saved = save_session_project(session); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    // Taken after the save, so it describes the project with this call's changes; the count is
    // then added as one more member.
    json reply = project_summary(session);
    reply["tightened_voice_pauses"] = tightened;
    return reply;
}

namespace {

// Your own hand picture: {path, tip, scale}, with no required member.
json hand_photo_property() {
    json tip = schema_property("array");
    // The range applies to each element, so x and y are both held to hand_tip_range.
    tip["items"] = number_property(hand_tip_range);
    // The text offers null although the type here is object: set_scene_properties wraps this
    // schema in or_null to let it through.
    json hand_photo = schema_property(
        "object",
        "Your own hand: a PNG, SVG or Lottie (.json) file. {path, tip:[x,y] fractions where the "
        "pen tip is, scale}; null removes it.");
    hand_photo["properties"] = {{"path", schema_property("string")},
                                {"tip", std::move(tip)},
                                {"scale", number_property(hand_photo_scale_range)}};
    return hand_photo;
}

}  // namespace

// The setters rely on these rows: set_number stores what it gets, so a new number setting needs
// its range here. A null hand_photo has to pass as well, since set_hand_photo takes it as the
// order to remove the picture.
json set_scene_properties() {
    // The enum rows use the same word functions that apply_scene hands to set_scene_word, so the
    // offered words and the options in an error agree. Keep the two in step when adding a setting.
    // The hand_size text is formatted from hand_size_range, so its numbers follow the limit: a
    // least of 0.5 and a most of 2 read "(0.5-2)".
    return {
        {"title", schema_property("string")},
        {"background", colour_property()},
        {"hand", enum_property("string", json_string_array(pen_words()))},
        {"hand_look",
         enum_property("string", json_string_array(hand_look_words()),
                       "gallery (default, the real photo hand unless hand_asset says otherwise); "
                       "classic = the original drawn hand; gallery = a picture hand chosen with "
                       "hand_asset (see list_options hands); shaded = drawn with shading; custom "
                       "= hand_photo file")},
        {"hand_asset",
         schema_property("string",
                         "Gallery hand id from list_options hands. photo-marker (a real hand with "
                         "a marker) is the primary hand. Sets hand_look to gallery.")},
        {"hand_size", number_property(hand_size_range,
                                      fmt::format("Hand size, 1 = normal ({}-{}).",
                                                  hand_size_range.least, hand_size_range.most))},
        {"sleeve", enum_property("string", json_string_array(sleeve_words()))},
        {"left_handed", schema_property("boolean")},
        {"hand_shadow", schema_property("boolean")},
        {"hand_photo", or_null(hand_photo_property())},
        {"voice_pacing",
         enum_property("string", json_string_array(voice_pacing_words()),
                       "flow (recommended): voices run over the following items; the animation "
                       "never stops to wait.")},
        {"tighten_voice_pauses",
         schema_property("boolean", "Remove long pauses left over from voice fitting.")},
        {"camera_style", enum_property("string", json_string_array(camera_style_words()))},
        {"camera_drift", schema_property("boolean", "Slow push-in during each shot.")},
        {"motion",
         enum_property("string", json_string_array(motion_words()),
                       "How things move: calm stops smoothly, lively settles with a little spring "
                       "(default), bouncy overshoots playfully.")},
        {"punch_in",
         schema_property("boolean",
                         "The camera pushes in as an underline, circle, highlight or pulse lands, "
                         "then eases back (default on).")},
        {"captions", schema_property("boolean")},
        {"caption_style",
         enum_property("string", json_string_array(caption_style_words()),
                       "auto (default): pop-up words in tall and square videos, karaoke in wide. "
                       "karaoke lights the spoken word in a dark box; pop shows each word as it's "
                       "said, in capitals with an outline; keywords puts the line in bold with its "
                       "one or two important words larger and in colour.")},
        {"beat_sync",
         schema_property("boolean",
                         "With music from the built-in composer, items that start within 0.15 s of "
                         "a beat move onto it (default on).")},
        {"sfx", schema_property("boolean", "Generated scribbles, whooshes and pops.")},
        {"sfx_volume", number_property(volume_range)},
        {"texture", enum_property("string", json_string_array(texture_words()))},
        {"vignette", schema_property("boolean")},
        {"music", schema_property("string", "Path to an audio file, or '' to remove.")},
        {"music_volume", number_property(volume_range)},
        {"zoom_out_at_end", schema_property("boolean")},
        {"end_hold_secs", number_property(end_hold_range)},
        {"click_to_advance",
         schema_property("boolean",
                         "Presentation mode: playback waits for a click after each item.")},
        // Other names of a shape ("portrait", "16:9") are taken too, so the words are no enum.
        {"shape", schema_property(
                      "string",
                      "The video's shape: wide 16:9 (YouTube, slides), tall 9:16 (TikTok, Reels, "
                      "Shorts), square 1:1 (feeds). Switching reframes every camera you set for "
                      "the new shape. Set it before add_slide so slides are laid out for that "
                      "shape.")},
    };
}

}  // namespace tav
