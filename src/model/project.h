#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "model/enums.h"

namespace tav {

// A colour of the document: three 8-bit channels, no alpha.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Card {
    std::string template_key;  // `template` in the file: the card kind's key
    std::map<std::string, std::string> fields = {};
    bool animate = false;
    std::string font = {};
    friend bool operator==(const Card&, const Card&) = default;
};

// What an item shows: one of five kinds.
struct Drawing {
    std::string name;  // a drawing of the built-in catalogue
    friend bool operator==(const Drawing&, const Drawing&) = default;
};
struct Text {
    std::string text;
    float size = 0.0f;  // board units at scale 1
    std::string font;   // family name; "Handwriting (pen)" is the pen's own font
    friend bool operator==(const Text&, const Text&) = default;
};
struct Image {
    std::string path;
    float w = 0.0f;
    float h = 0.0f;
    friend bool operator==(const Image&, const Image&) = default;
};
struct Vector {
    std::string path;  // SVG or Lottie file
    float w = 0.0f;
    float h = 0.0f;
    float frames = 0.0f;
    float fps = 0.0f;
    friend bool operator==(const Vector&, const Vector&) = default;
};
struct Web {
    Card card;
    float w = 0.0f;
    float h = 0.0f;
    float frames = 0.0f;
    float fps = 0.0f;
    friend bool operator==(const Web&, const Web&) = default;
};
using Kind = std::variant<Drawing, Text, Image, Vector, Web>;

inline constexpr const char* handwriting_font = "Handwriting (pen)";

// A view: centre in board units and zoom (1 shows the whole frame).
struct Camera {
    Vec2 center;
    float zoom = 1.0f;
    friend bool operator==(const Camera&, const Camera&) = default;
};

struct Narration {
    std::string text;
    std::string model;
    std::string voice;
    std::optional<std::string> audio;  // the recorded clip, once there is one
    float secs = 0.0f;                 // clip length
    float offset = 0.0f;               // added to the clip's start
    friend bool operator==(const Narration&, const Narration&) = default;
};

struct HandPhoto {
    std::string path;
    Vec2 tip = {};  // pen tip within the picture
    float scale = 1.0f;
    friend bool operator==(const HandPhoto&, const HandPhoto&) = default;
};

// One item on the board and one step of the video: camera move, reveal, pause. Member defaults
// are those every new item gets whatever its kind.
struct Element {
    uint64_t id = 0;
    Kind kind;
    Vec2 pos;  // centre of the item's box
    float scale = 1.0f;
    Rgb color;
    std::optional<Rgb> fill;
    Reveal reveal = Reveal::Draw;
    float draw_secs = 0.0f;
    float pause_secs = 0.6f;
    float move_secs = 1.0f;
    std::optional<Camera> camera;
    Emphasis emphasis = Emphasis::None;
    Exit exit = Exit::Stay;
    std::optional<Narration> narration;
    float rotation = 0.0f;     // degrees, clockwise on screen
    float exit_angle = 45.0f;  // degrees: 0 right, 90 down, 180 left, 270 up
    Vec2 anchor{0.5f, 0.5f};   // point of the item's own box: (0,0) top-left, (1,1) bottom-right
    // The pause was chosen on purpose (by an agent or in the editor), not stretched to wait for
    // a voice, so tightening voice pauses keeps it.
    bool pause_held = false;
    friend bool operator==(const Element&, const Element&) = default;
};

// The whole document. Member defaults are those of a new project.
struct Project {
    std::string format = "tavrodoc/1";
    std::string title;
    bool click_to_advance = false;
    std::vector<Element> elements;  // play order, also drawing order
    Rgb background{255, 255, 255};
    Pen hand = Pen::Marker;
    Rgb skin{240, 200, 170};
    std::optional<std::string> music;
    float music_volume = 0.6f;
    bool zoom_out_at_end = true;
    float end_hold_secs = 2.0f;
    uint64_t next_id = 1;
    VoicePacing voice_pacing = VoicePacing::Flow;
    CameraStyle camera_style = CameraStyle::Swoop;
    bool camera_drift = true;
    bool captions = false;
    bool sfx = false;
    float sfx_volume = 0.5f;
    HandLook hand_look = HandLook::Asset;
    Sleeve sleeve = Sleeve::BlueShirt;
    bool left_handed = false;
    bool hand_shadow = true;
    std::optional<HandPhoto> hand_photo;
    std::string hand_asset;
    float hand_size = 1.0f;
    Texture texture = Texture::Paper;
    bool vignette = true;
    Shape shape = Shape::Wide;
    Motion motion = Motion::Lively;
    bool punch_in = true;
    CaptionStyle caption_style = CaptionStyle::Auto;
    std::optional<float> music_bpm;
    bool beat_sync = true;
    friend bool operator==(const Project&, const Project&) = default;
};

Project new_project();

// A new item of the given kind at `pos`, taking the project's next id (which then grows by one).
// The caller inserts it into `elements`.
Element new_element(Project& project, Kind kind, Vec2 pos);

// The ink colour that reads well on a board of the given colour.
Rgb default_ink(Rgb background);

// Gives every item drawn in `from` the colour `to`; fills and items of other colours stay.
void recolour_items(std::vector<Element>& elements, Rgb from, Rgb to);

// The font families of the Text items, each once, in order of first use.
std::vector<std::string> text_font_families(const std::vector<Element>& elements);

// The font family the most Text items use; on a tie, the name that sorts last by bytes. None
// without Text items.
std::optional<std::string> most_used_text_font(const std::vector<Element>& elements);

}  // namespace tav
