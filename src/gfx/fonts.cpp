#include "gfx/fonts.h"

namespace tav::gfx {
namespace {

constexpr float atlas_fill_to_clear = 0.8f;

}  // namespace

Fonts::Fonts(const FontDefinitions& definitions) : faces_(definitions) {}

void Fonts::begin_frame() {
    layouts_.next_frame();
    if (atlas_.fill() > atlas_fill_to_clear) begin_fresh_frame();
}

void Fonts::begin_fresh_frame() {
    atlas_.clear();
    faces_.atlas_cleared();
    layouts_.clear();
}

}  // namespace tav::gfx
