/*
 * Builds the table of scene settings that an agent can send: a JSON object mapping each setting's
 * name to a small schema of type, allowed words and explaining text. The allowed words come from
 * word-list functions and not from literals, so a change in a list shows up here without an edit.
 * set_scene_properties puts the table together and takes the nested hand picture and the hand
 * looks from two helpers. Nothing is read from a project or applied to one, and each call builds
 * fresh values.
 */
#include <string_view>
#include <vector>

#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"
#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

namespace {

// Your own hand picture: {path, tip, scale}, with no required member.
json hand_photo_property() {
    // Built in steps because the element type of an array schema sits under its own "items" key,
    // beside the type that schema_property sets.
    json tip = schema_property("array");
    tip["items"] = schema_property("number");
    json hand_photo = schema_property(
        "object",
        "Your own hand: a PNG, SVG or Lottie (.json) file. {path, tip:[x,y] fractions where the "
        "pen tip is, scale}.");
    // Pairs that start with a text make nlohmann build an object here, not an array of arrays. tip
    // is not used again, so it can be moved in.
    hand_photo["properties"] = {{"path", schema_property("string")},
                                {"tip", std::move(tip)},
                                {"scale", schema_property("number")}};
    return hand_photo;
}

// The hand looks offered to agents, cartoon left out.
json offered_hand_looks() {
    std::vector<std::string_view> words;
    // No word is filtered in this loop: hand_look_options decides which looks are offered, and the
    // schema keeps its order.
    for (const WordOption& option : hand_look_options())
        words.push_back(option.key);
    return json_string_array(words);
}

}  // namespace

// The number settings are bare numbers here. Where a range is told, as with the 0.5-2 of
// hand_size, it stands in the text for the agent and not as a limit in the schema.
json set_scene_properties() {
    // The outer list becomes an object in the same way as the hand picture's members.
    // nlohmann::json sorts its keys by name, so the order of the rows matters only to readers of
    // this code, and each name must appear once. shape_words() goes to enum_property as it is,
    // while the other word lists are first turned into JSON by json_string_array.
    return {
        {"title", schema_property("string")},
        {"background", schema_property("string")},
        {"hand", enum_property("string", json_string_array(pen_words()))},
        {"hand_look",
         enum_property("string", offered_hand_looks(),
                       "gallery (default, the real photo hand unless hand_asset says otherwise); "
                       "classic = the original drawn hand; gallery = a picture hand chosen with "
                       "hand_asset (see list_options hands); shaded = drawn with shading; custom "
                       "= hand_photo file")},
        {"hand_asset",
         schema_property("string",
                         "Gallery hand id from list_options hands. photo-marker (a real hand with "
                         "a marker) is the primary hand. Sets hand_look to gallery.")},
        {"hand_size", schema_property("number", "Hand size, 1 = normal (0.5-2).")},
        {"sleeve", enum_property("string", json_string_array(sleeve_words()))},
        {"left_handed", schema_property("boolean")},
        {"hand_shadow", schema_property("boolean")},
        {"hand_photo", hand_photo_property()},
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
        {"sfx_volume", schema_property("number")},
        {"texture", enum_property("string", json_string_array(texture_words()))},
        {"vignette", schema_property("boolean")},
        {"music", schema_property("string", "Path to an audio file, or '' to remove.")},
        {"music_volume", schema_property("number")},
        {"zoom_out_at_end", schema_property("boolean")},
        {"end_hold_secs", schema_property("number")},
        {"click_to_advance",
         schema_property("boolean",
                         "Presentation mode: playback waits for a click after each item.")},
        {"shape",
         enum_property("string", shape_words(),
                       "The video's shape: wide 16:9 (YouTube, slides), tall 9:16 (TikTok, Reels, "
                       "Shorts), square 1:1 (feeds). Switching reframes every camera you set for "
                       "the new shape. Set it before add_slide so slides are laid out for that "
                       "shape.")},
    };
}

}  // namespace tav
