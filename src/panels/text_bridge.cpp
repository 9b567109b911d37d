#include "panels/text_bridge.h"

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr char32_t replacement = 0xFFFD;

}  // namespace

void TextBridge::cover(char32_t first, char32_t last) {
    // Characters beyond the bitset's 65536 places are ignored.
    for (char32_t c = first; c <= last && c < covered_.size(); ++c)
        covered_.set(c);
}

char32_t TextBridge::to_ui(char32_t c) {
    if (!needs_stand_in(c)) {
        // Control characters draw nothing; they never ask for a glyph.
        if (c >= 0x20 && !covered_.test(c)) {
            // Marked as covered at once, so each character is listed only once.
            covered_.set(c);
            extra_.push_back(c);
            changed_ = true;
        }
        return c;
    }
    if (const auto found = stand_ins_.find(c); found != stand_ins_.end()) return found->second;
    if (bridged_.size() > last_stand_in - first_stand_in) return replacement;
    const char32_t stand_in = first_stand_in + static_cast<char32_t>(bridged_.size());
    bridged_.push_back(c);
    stand_ins_.emplace(c, stand_in);
    changed_ = true;
    return stand_in;
}

char32_t TextBridge::from_ui(char32_t c) const {
    if (c < first_stand_in || c > last_stand_in) return c;
    const std::size_t index = c - first_stand_in;
    return index < bridged_.size() ? bridged_[index] : c;
}

void TextBridge::to_ui(std::string_view text, std::string& out) {
    // Cleared before reading, so `text` must not view `out`.
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        const TextChar c = char_at(text, at);
        append_utf8(out, to_ui(c.code));
        at += c.size;
    }
}

void TextBridge::from_ui(std::string_view text, std::string& out) const {
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        const TextChar c = char_at(text, at);
        append_utf8(out, from_ui(c.code));
        at += c.size;
    }
}

bool TextBridge::take_change() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

}  // namespace tav
