#pragma once

#include <cstdint>
#include <mutex>

#include "gfx/textures.h"

namespace tav::gfx {

// The textures painters draw with. Any thread may allocate, set and free; the changes wait here
// until the store's one consumer (the back end that uploads them) takes them. Managed textures
// (the font atlas) are set by their owners through `set`; user textures come from `alloc`.
class Textures {
  public:
    // A new user texture holding `image`. User ids are never reused.
    TextureId alloc(ImageData image, TextureOptions options);

    // Replaces the texture's image and options, or with `delta.pos` a rectangle of its image.
    void set(TextureId id, ImageDelta delta);

    // The texture is not drawn any more. A freed id is not set again.
    void free(TextureId id);

    // Everything set and freed since the last call, each list in call order, and forgets it.
    TexturesDelta take_delta();

  private:
    std::mutex mutex_;
    uint64_t next_user_ = 0;
    TexturesDelta pending_;
};

}  // namespace tav::gfx
