#pragma once

#include "app/gui_ctx.h"
#include "board/gui_context.h"
#include "gfx/textures_store.h"
#include "render/fonts/font_context.h"

namespace tav::test {

// An editor frame's seam with the window, filled by hand: the thread's built-in fonts, a texture
// store, and a GuiCtx over them that the test sets and reads.
struct HandFilledSeam {
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = {}};
    GuiCtx ctx{.input_time = 0,
               .frame_interval = 0,
               .window_size = {},
               .text_focus = false,
               .pointer_held = false,
               .keys = {},
               .close_requested = false,
               .dropped = {},
               .screenshot = {},
               .title = {},
               .waker = {},
               .gui = gui,
               .font_slot = nullptr,
               .repaint_at = {},
               .cancel_close = false,
               .close = false,
               .screenshot_wanted = false,
               .new_title = {},
               .copied_text = {}};
};

}  // namespace tav::test
