/*
 * Keeps galleys in a map from a 64-bit hash of job and scale to an entry that holds the full key.
 * find() and insert() stamp an entry with the current frame number, and next_frame() erases the
 * entries without that stamp before it counts on; in the other order it would erase them all.
 */
#include "gfx/layout_cache_p.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "base/word_hash.h"

namespace tav::gfx {
namespace {

// A lookup is asked for every text item on every frame: the key is hashed a word at a time, the
// four-byte fields two to a word.
uint64_t pair_word(float high, uint32_t low) {
    return uint64_t{std::bit_cast<uint32_t>(high)} << 32 | low;
}

uint64_t key_hash(const LayoutJob& job, float pixels_per_point) {
    uint64_t hash = mix_word(0, pair_word(pixels_per_point, static_cast<uint8_t>(job.align)));
    for (const TextSection& section : job.sections) {
        hash = word_hash(word_hash(hash, section.text), section.family);
        const Color32 c = section.color;
        hash = mix_word(hash, pair_word(section.size, uint32_t{c.r} << 24 | uint32_t{c.g} << 16 |
                                                          uint32_t{c.b} << 8 | uint32_t{c.a}));
    }
    // A missing line height hashes like -1; the full comparison in find() tells the two apart.
    return mix_word(
        hash, pair_word(job.wrap_width, std::bit_cast<uint32_t>(job.line_height.value_or(-1.0f))));
}

}  // namespace

std::shared_ptr<const Galley> LayoutCache::find(const LayoutJob& job, float pixels_per_point) {
    const auto found = entries_.find(key_hash(job, pixels_per_point));
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    // The hash alone proves nothing: two jobs that share one must give a miss, not each other's
    // galley.
    if (entry.pixels_per_point != pixels_per_point || entry.job != job) return nullptr;
    entry.used = frame_;
    return entry.galley;
}

void LayoutCache::insert(const LayoutJob& job, float pixels_per_point,
                         std::shared_ptr<const Galley> galley) {
    if (entries_.size() >= max_galleys) drop_unused();
    // Galleys already handed out live on through their callers' shared pointers.
    if (entries_.size() >= max_galleys) entries_.clear();
    entries_.insert_or_assign(key_hash(job, pixels_per_point),
                              Entry{job, pixels_per_point, std::move(galley), frame_});
}

void LayoutCache::next_frame() {
    drop_unused();
    ++frame_;
}

void LayoutCache::drop_unused() {
    std::erase_if(entries_, [this](const auto& slot) { return slot.second.used != frame_; });
}

}  // namespace tav::gfx
