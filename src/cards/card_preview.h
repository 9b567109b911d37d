#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "render/card_key.h"

namespace tav {

// Copies one frame of the card to `output` (its folder is made when missing) and gives the path,
// rendering the card first when it has no finished folder (render_card). Without a time the last
// frame is taken; at `secs` the frame showing that moment, floor(secs × fps), from the first
// (negative or NaN) to the last. A still card has only frame 0. `key` names the folder the frame
// is copied from. Fails with the renderer's sentence, or "Couldn't save the picture: {}." with the
// system's reason.
std::expected<std::filesystem::path, std::string> save_card_preview(
    std::string_view key, const CardJob& job, std::optional<float> secs,
    const std::filesystem::path& output);

}  // namespace tav
