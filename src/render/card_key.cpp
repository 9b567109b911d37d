/*
 * Turns a card item into a render job whose key depends only on what changes the picture, so equal
 * cards share one render.
 */
#include "render/card_key.h"

#include <array>
#include <cmath>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "base/fnv1a.h"
#include "base/saturate.h"
#include "model/card_json.h"

namespace tav {
namespace {

// Raised whenever cards render differently, so that folders of older renders stop matching.
constexpr uint32_t card_cache_format = 6;

}  // namespace

std::optional<CardJob> card_key(uint64_t item_id, const Kind& kind, Rgb ink) {
    const Web* web = std::get_if<Web>(&kind);
    if (web == nullptr) return std::nullopt;

    // Widths 399.6 and 400.4 both hash as 400, though each job keeps its own.
    const auto width = static_cast<uint64_t>(saturate_cast<int64_t>(std::round(web->w)));
    std::array<char, 15> tail{static_cast<char>(ink.r), static_cast<char>(ink.g),
                              static_cast<char>(ink.b)};
    // Shifting the bytes out gives the same key whatever the machine's byte order.
    for (std::size_t i = 0; i < 8; ++i)
        tail[3 + i] = static_cast<char>(width >> (8 * i));
    for (std::size_t i = 0; i < 4; ++i)
        tail[11 + i] = static_cast<char>(card_cache_format >> (8 * i));

    uint64_t hash = fnv1a(fnv1a_basis, write_card_json(web->card));
    // Continues from the card text's hash; the explicit length matters because the tail holds zero
    // bytes.
    hash = fnv1a(hash, std::string_view(tail.data(), tail.size()));
    return CardJob{.key = fmt::format("web:{:016x}", hash),
                   .card = web->card,
                   .item_id = item_id,
                   .width = web->w,
                   .ink = ink};
}

}  // namespace tav
