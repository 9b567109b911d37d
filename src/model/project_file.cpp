#include "model/project_file.h"

#include "model/json_record_p.h"

namespace tav {
namespace {

constexpr auto required = Presence::required;
constexpr auto nullable = Presence::nullable;
constexpr auto defaulted = Presence::defaulted;

constexpr Record<Project, 33> project_record{
    "struct Project",
    {{
        {"format", defaulted, into<&Project::format, read_string>},
        {"title", defaulted, into<&Project::title, read_string>},
        {"click_to_advance", defaulted, into<&Project::click_to_advance, read_bool>},
        {"elements", required, into<&Project::elements, read_element_fields>},
        {"background", required, into<&Project::background, read_rgb>},
        {"hand", required, into<&Project::hand, read_enum_name<Pen>>},
        {"skin", required, into<&Project::skin, read_rgb>},
        {"music", nullable, into<&Project::music, read_optional<read_string>>},
        {"music_volume", required, into<&Project::music_volume, read_f32>},
        {"zoom_out_at_end", required, into<&Project::zoom_out_at_end, read_bool>},
        {"end_hold_secs", required, into<&Project::end_hold_secs, read_f32>},
        {"next_id", required, into<&Project::next_id, read_u64>},
        {"voice_pacing", defaulted, into<&Project::voice_pacing, read_enum_name<VoicePacing>>},
        {"camera_style", defaulted, into<&Project::camera_style, read_enum_name<CameraStyle>>},
        {"camera_drift", defaulted, into<&Project::camera_drift, read_bool>},
        {"captions", defaulted, into<&Project::captions, read_bool>},
        {"sfx", defaulted, into<&Project::sfx, read_bool>},
        {"sfx_volume", defaulted, into<&Project::sfx_volume, read_f32>},
        {"hand_look", defaulted, into<&Project::hand_look, read_enum_name<HandLook>>},
        {"sleeve", defaulted, into<&Project::sleeve, read_enum_name<Sleeve>>},
        {"left_handed", defaulted, into<&Project::left_handed, read_bool>},
        {"hand_shadow", defaulted, into<&Project::hand_shadow, read_bool>},
        {"hand_photo", defaulted, into<&Project::hand_photo, read_hand_photo>},
        {"hand_asset", defaulted, into<&Project::hand_asset, read_string>},
        {"hand_size", defaulted, into<&Project::hand_size, read_f32>},
        {"texture", defaulted, into<&Project::texture, read_enum_name<Texture>>},
        {"vignette", defaulted, into<&Project::vignette, read_bool>},
        {"shape", defaulted, into<&Project::shape, read_enum_name<Shape>>},
        {"motion", defaulted, into<&Project::motion, read_enum_name<Motion>>},
        {"punch_in", defaulted, into<&Project::punch_in, read_bool>},
        {"caption_style", defaulted, into<&Project::caption_style, read_enum_name<CaptionStyle>>},
        {"music_bpm", defaulted, into<&Project::music_bpm, read_optional<read_f32>>},
        {"beat_sync", defaulted, into<&Project::beat_sync, read_bool>},
    }}};

// What a document holds for the keys it leaves out. Not all are a new project's values: a
// document without `motion` is Calm, while new projects start Lively.
Project missing_key_values() {
    Project p;
    p.format = "tavrodoc/1";
    p.title.clear();
    p.click_to_advance = false;
    p.music.reset();
    p.voice_pacing = VoicePacing::Flow;
    p.camera_style = CameraStyle::Swoop;
    p.camera_drift = true;
    p.captions = false;
    p.sfx = false;
    p.sfx_volume = 0.5f;
    p.hand_look = HandLook::Asset;
    p.sleeve = Sleeve::BlueShirt;
    p.left_handed = false;
    p.hand_shadow = true;
    p.hand_photo.reset();
    p.hand_asset.clear();
    p.hand_size = 1.0f;
    p.texture = Texture::Paper;
    p.vignette = true;
    p.shape = Shape::Wide;
    p.motion = Motion::Calm;
    p.punch_in = true;
    p.caption_style = CaptionStyle::Auto;
    p.music_bpm.reset();
    p.beat_sync = true;
    return p;
}

std::expected<std::string, std::string> project_text(const Project& project, Layout layout) {
    std::string text;
    // About what an item takes, so the text grows once or not at all.
    text.reserve(1024 + project.elements.size() * (layout == Layout::compact ? 400 : 1400));
    RecordWriter w(text, layout);
    write_project(w, project);
    if (!w.fault.empty()) return std::unexpected(std::move(w.fault));
    return text;
}

}  // namespace

Parsed<Project> read_project(JsonReader& in) {
    Project project = missing_key_values();
    if (auto read = read_record(in, project_record, project); !read) {
        return Failure(std::move(read.error()));
    }
    return project;
}

void write_project(RecordWriter& w, const Project& p) {
    w.json.begin_object();
    put_string(w, "format", p.format);
    put_string(w, "title", p.title);
    put_bool(w, "click_to_advance", p.click_to_advance);
    write_elements(w, p.elements);
    put_rgb(w, "background", p.background);
    put_enum(w, "hand", p.hand);
    put_rgb(w, "skin", p.skin);
    put_optional_string(w, "music", p.music);
    put_float(w, "music_volume", p.music_volume);
    put_bool(w, "zoom_out_at_end", p.zoom_out_at_end);
    put_float(w, "end_hold_secs", p.end_hold_secs);
    put_u64(w, "next_id", p.next_id);
    put_enum(w, "voice_pacing", p.voice_pacing);
    put_enum(w, "camera_style", p.camera_style);
    put_bool(w, "camera_drift", p.camera_drift);
    put_bool(w, "captions", p.captions);
    put_bool(w, "sfx", p.sfx);
    put_float(w, "sfx_volume", p.sfx_volume);
    put_enum(w, "hand_look", p.hand_look);
    put_enum(w, "sleeve", p.sleeve);
    put_bool(w, "left_handed", p.left_handed);
    put_bool(w, "hand_shadow", p.hand_shadow);
    write_hand_photo(w, p.hand_photo);
    put_string(w, "hand_asset", p.hand_asset);
    put_float(w, "hand_size", p.hand_size);
    put_enum(w, "texture", p.texture);
    put_bool(w, "vignette", p.vignette);
    put_enum(w, "shape", p.shape);
    put_enum(w, "motion", p.motion);
    put_bool(w, "punch_in", p.punch_in);
    put_enum(w, "caption_style", p.caption_style);
    put_optional_float(w, "music_bpm", p.music_bpm);
    put_bool(w, "beat_sync", p.beat_sync);
    w.json.end_object();
}

std::expected<std::string, std::string> project_to_json(const Project& project) {
    return project_text(project, Layout::compact);
}

std::expected<std::string, std::string> project_to_json_pretty(const Project& project) {
    return project_text(project, Layout::indented);
}

std::expected<Project, std::string> project_from_json(std::string_view text) {
    JsonReader in(text);
    auto project = read_project(in);
    if (project) {
        if (auto end = in.end_of_text(); !end) project = Failure(std::move(end.error()));
    }
    if (!project) return std::unexpected(in.error_text(project.error()));
    return project;
}

}  // namespace tav
