#pragma once

#include <string_view>

#include <imgui.h>

namespace tav {

// How a frame drawn around a block of widgets looks; a colour of 0 draws nothing.
struct FrameLook {
    ImU32 fill = 0;
    ImU32 outline = 0;
    float outline_width = 1.0f;
    float margin = 8.0f;  // inside, on every side
    float rounding = 8.0f;
};

// A frame around what the current window draws between begin_frame_area and end_frame_area: as
// wide as the room left, as high as its content plus the margins. Inside, widgets lay out, wrap
// and right-align within the margins. Frames don't nest.
struct FrameArea {
    FrameLook look;
    ImVec2 start;
    float right = 0.0f;
    float work_right = 0.0f;     // the window's own, put back at the end
    float content_right = 0.0f;  // likewise
};
FrameArea begin_frame_area(const FrameLook& look);
void end_frame_area(const FrameArea& area);

// Text in `colour` wrapped at the room's right edge (inside a frame, its inner edge).
void wrapped_in_frame(std::string_view text, ImU32 colour);

}  // namespace tav
