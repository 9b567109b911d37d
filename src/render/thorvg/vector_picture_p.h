#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/thorvg/thorvg_engine.h"
#include "render/thorvg/vector_picture.h"

namespace tav {

// probe_vector_file and render_vector_frame on a given engine; the caller holds whatever keeps
// the engine to one thread.
std::optional<VectorInfo> probe_vector_with(const ThorvgEngine& engine, const std::string& path);
std::optional<std::vector<std::uint8_t>> render_vector_with(const ThorvgEngine& engine,
                                                            const std::string& path, float frame,
                                                            std::uint32_t width,
                                                            std::uint32_t height);

// The frame wrapped into an animation of `count` frames (count > 1): the remainder of frame ÷
// count, moved up by count when negative. 125 of 60 is 5, -1 is 59, 60 is 0.
float wrap_frame(float frame, float count);

}  // namespace tav
