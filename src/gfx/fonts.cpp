/*
 * Ties a clear of the glyph atlas to what depends on it: the epoch is renewed, the kept glyphs are
 * unmarked and the galleys are dropped.
 */
#include "gfx/fonts.h"

#include <atomic>

namespace tav::gfx {
namespace {

constexpr float atlas_fill_to_clear = 0.8f;

// One counter serves all contexts, so their numbers differ; it is atomic because contexts may live
// on different threads.
uint64_t new_atlas_epoch() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Fonts::Fonts(const FontDefinitions& definitions)
    : faces_(definitions), atlas_epoch_(new_atlas_epoch()) {}

void Fonts::begin_frame() {
    layouts_.next_frame();
    if (atlas_.fill() > atlas_fill_to_clear) begin_fresh_frame();
}

void Fonts::begin_fresh_frame() {
    atlas_.clear();
    atlas_epoch_ = new_atlas_epoch();
    faces_.atlas_cleared();
    layouts_.clear();
}

}  // namespace tav::gfx
