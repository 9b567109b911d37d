#pragma once

#include "model/video_length.h"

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
// An own hand picture's size factor on top of the hand size; the painter draws no smaller.
inline constexpr NumberRange hand_photo_scale_range{0.1f, 3.0f};
// Where the pen tip sits in an own hand picture, as fractions of its width and height.
inline constexpr NumberRange hand_tip_range{0.0f, 1.0f};
// Seconds the final picture holds before the video ends.
inline constexpr NumberRange end_hold_range{0.0f, 20.0f};
// Music and sound-effect levels, 1 = as recorded.
inline constexpr NumberRange volume_range{0.0f, 1.0f};
// Seconds of music made at a time: the composer's shortest and longest tracks.
inline constexpr NumberRange music_length_range{3.0f, 900.0f};
// An item's size multiplier, 1 = normal.
inline constexpr NumberRange item_scale_range{0.05f, 12.0f};
// A place on the board in board units, either axis (the first frame spans x -960..960): far past
// any layout, and still exact to a sixteenth of a unit in a float.
inline constexpr NumberRange board_coordinate_range{-1.0e6f, 1.0e6f};
// A turn in degrees, an item's rotation or its exit's direction; one turn either way, wrapped.
inline constexpr NumberRange angle_range{-360.0f, 360.0f};
// Seconds of each step of an item: its entrance, its hold and the camera's travel to it.
inline constexpr NumberRange item_secs_range{0.0f, 600.0f};
// Seconds from an item's start to its voice-over's; before the start is during the camera move.
inline constexpr NumberRange voice_offset_range{-item_secs_range.most, item_secs_range.most};
// An item's main point given as [x, y], fractions of its width and height.
inline constexpr NumberRange anchor_fraction_range{0.0f, 1.0f};
// A colour channel given as a number, as in [r, g, b].
inline constexpr NumberRange colour_channel_range{0.0f, 255.0f};
// A custom camera's zoom, 1 = the whole first frame.
inline constexpr NumberRange camera_zoom_range{0.05f, 8.0f};
// A text item's font size in board units.
inline constexpr NumberRange text_size_range{6.0f, 400.0f};
// A new picture's width in board units.
inline constexpr NumberRange picture_width_range{10.0f, 10000.0f};
// The layout width of a card item in board units.
inline constexpr NumberRange card_width_range{200.0f, 3800.0f};
// Seconds into a card's own animation, which the card engine caps at 30 s.
inline constexpr NumberRange card_time_range{0.0f, 30.0f};
// The gap between items that auto layout leaves, in board units.
inline constexpr NumberRange layout_spacing_range{0.0f, 2000.0f};
// A moment of the video in seconds.
inline constexpr NumberRange video_time_range{0.0f, longest_video_secs};
// The most fonts one font search lists.
inline constexpr NumberRange font_list_limit_range{0.0f, 5000.0f};

}  // namespace tav
