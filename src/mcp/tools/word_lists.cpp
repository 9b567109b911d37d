/*
 * Copies one text field from each entry of the hand, drawing and card field tables into strings
 * the caller owns.
 */
#include "mcp/tools/word_lists.h"

#include "library/drawing_library.h"
#include "render/gallery_hands.h"

namespace tav {

std::vector<std::string> gallery_hand_ids() {
    std::vector<std::string> ids;
    for (const HandAsset& hand : gallery_hands())
        ids.emplace_back(hand.id);
    return ids;
}

std::vector<std::string> drawing_names() {
    std::vector<std::string> names;
    const std::span<const LibraryItem> drawings = drawing_library();
    // The table's size is known, so one allocation holds the whole list.
    names.reserve(drawings.size());
    for (const LibraryItem& drawing : drawings)
        names.emplace_back(drawing.name);
    return names;
}

std::vector<std::string> card_field_keys(std::span<const CardField> fields) {
    std::vector<std::string> keys;
    // An empty span gives an empty list.
    keys.reserve(fields.size());
    for (const CardField& field : fields)
        keys.emplace_back(field.key);
    return keys;
}

}  // namespace tav
