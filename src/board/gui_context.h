#pragma once

#include <functional>

#include "gfx/textures_store.h"
#include "render/fonts/font_context.h"

namespace tav {

// What a board painter works with besides its painter: the thread's fonts for text layout, the
// texture store its pictures go into, and how to ask for another frame once something arrives in
// the background (callable from any thread; empty when nobody shows frames as they come).
struct GuiContext {
    FontContext& fonts;
    gfx::Textures& textures;
    std::function<void()> repaint;
};

}  // namespace tav
