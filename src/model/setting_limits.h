#pragma once

namespace tav {

// The range a number setting takes, both ends included. Each is declared once here: the agent
// tools' schemas and checks, the editor's controls and the command line read it from this header,
// so none of them can disagree on what a project may hold.
struct NumberRange {
    float least = 0.0f;
    float most = 0.0f;
};

// The drawing hand's size factor, 1 = normal; the painter draws every size in this range.
inline constexpr NumberRange hand_size_range{0.3f, 3.0f};
// Where the pen's tip lies on an own hand picture, either way a fraction of the picture.
inline constexpr NumberRange pen_tip_range{0.0f, 1.0f};
// Seconds the final picture holds before the video ends.
inline constexpr NumberRange end_hold_range{0.0f, 20.0f};
// Music and sound-effect levels, 1 = as recorded.
inline constexpr NumberRange volume_range{0.0f, 1.0f};
// An item's size multiplier, 1 = normal.
inline constexpr NumberRange item_scale_range{0.05f, 12.0f};
// A custom camera's zoom, 1 = the whole first frame.
inline constexpr NumberRange camera_zoom_range{0.05f, 8.0f};
// A text item's font size in board units.
inline constexpr NumberRange text_size_range{6.0f, 400.0f};

}  // namespace tav
