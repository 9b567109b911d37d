#pragma once

#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tav {

// Dear ImGui's characters are 16 bits wide in Debian's build, so characters above U+FFFF show as
// "?" and an edit corrupts them. The bridge carries every character through ImGui one-to-one: a
// character above U+FFFF, and a real character of the stand-in range itself, is given a stand-in
// from the BMP private-use area on first sight, and every stand-in maps back. Labels, text-field
// buffers, typed characters and the clipboard all pass through it, so a text round-trips.
//
// It also records the characters the UI atlas lacks (BMP ones outside the covered ranges, and the
// bridged ones, whose glyphs the atlas draws into custom rectangles), so the atlas is rebuilt
// between frames only when a new one was met. Used on the window's thread only.
class TextBridge {
  public:
    static constexpr char32_t first_stand_in = 0xE000;
    static constexpr char32_t last_stand_in = 0xF8FF;

    // Characters first..last (BMP) are in the atlas already.
    void cover(char32_t first, char32_t last);

    // The character ImGui shows for `c`: its stand-in, or `c` itself when it needs none. When every
    // stand-in is taken, U+FFFD.
    char32_t to_ui(char32_t c);
    // The character behind what ImGui holds.
    char32_t from_ui(char32_t c) const;

    // The whole text each way, into `out` (replaced; its memory is kept).
    void to_ui(std::string_view text, std::string& out);
    void from_ui(std::string_view text, std::string& out) const;

    // The character behind stand-in first_stand_in + i, for each i given out so far.
    std::span<const char32_t> bridged() const { return bridged_; }
    // BMP characters met outside the covered ranges, in the order met.
    std::span<const char32_t> extra() const { return extra_; }
    // Whether a character was bridged or met since the last call.
    bool take_change();

  private:
    static bool needs_stand_in(char32_t c) {
        return c > 0xFFFF || (c >= first_stand_in && c <= last_stand_in);
    }

    std::bitset<0x10000> covered_;
    std::vector<char32_t> bridged_;
    std::unordered_map<char32_t, char32_t> stand_ins_;
    std::vector<char32_t> extra_;
    bool changed_ = false;
};

}  // namespace tav
