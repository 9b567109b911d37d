#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gfx/galley.h"
#include "gfx/text_layout.h"

namespace tav::gfx {

// Galleys a font context laid out, kept while they are used: text that stays on the board from
// frame to frame is laid out once. Keyed by the whole job and the pixel scale its ink was made
// for (0 for a galley only measured). A lookup allocates nothing. One thread, like its context.
class LayoutCache {
  public:
    // More galleys than this and the ones not used in the current frame go; when every one was,
    // all go.
    static constexpr std::size_t max_galleys = 4096;

    // The galley laid out from `job` at `pixels_per_point`, marked as used in this frame; null
    // when there is none.
    std::shared_ptr<const Galley> find(const LayoutJob& job, float pixels_per_point);

    void insert(const LayoutJob& job, float pixels_per_point, std::shared_ptr<const Galley> galley);

    // Ends a frame: the galleys not used in it go.
    void next_frame();

    // Everything goes, as when the atlas their ink points into was cleared.
    void clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        LayoutJob job;
        float pixels_per_point = 0.0f;
        std::shared_ptr<const Galley> galley;
        uint64_t used = 0;  // the frame it was last used in
    };

    void drop_unused();

    // By the key's hash; two keys with one hash share a slot, the later one winning.
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace tav::gfx
