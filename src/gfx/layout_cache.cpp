#include "gfx/layout_cache_p.h"

#include <string_view>
#include <utility>

#include "base/fnv1a.h"

namespace tav::gfx {
namespace {

// Feeds the bytes of a plain value.
template <class T>
uint64_t hash_value(uint64_t hash, const T& value) {
    return fnv1a(hash, std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
}

uint64_t key_hash(const LayoutJob& job, float pixels_per_point) {
    uint64_t hash = hash_value(fnv1a_basis, pixels_per_point);
    for (const TextSection& section : job.sections) {
        // The lengths keep ("ab", "c") apart from ("a", "bc").
        hash = fnv1a(hash_value(hash, section.text.size()), section.text);
        hash = fnv1a(hash_value(hash, section.family.size()), section.family);
        hash = hash_value(hash_value(hash, section.size), section.color);
    }
    hash = hash_value(hash_value(hash, job.wrap_width), job.align);
    return hash_value(hash, job.line_height.value_or(-1.0f));
}

}  // namespace

std::shared_ptr<const Galley> LayoutCache::find(const LayoutJob& job, float pixels_per_point) {
    const auto found = entries_.find(key_hash(job, pixels_per_point));
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    if (entry.pixels_per_point != pixels_per_point || entry.job != job) return nullptr;
    entry.used = frame_;
    return entry.galley;
}

void LayoutCache::insert(const LayoutJob& job, float pixels_per_point,
                         std::shared_ptr<const Galley> galley) {
    if (entries_.size() >= max_galleys) drop_unused();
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
