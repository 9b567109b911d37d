/*
 * Checks the text key that describes a mix, the hash taken of such text, and the helpers that
 * write floats, quoted paths and sound cues into it. Equal mixes must give equal text, so the
 * expected strings are compared character by character. The helpers are tested first and then
 * together in whole keys, where a change to one of them shows up as a different key.
 */
#include "sound/mix_key.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(MixKey, HashStartsFromItsOwnValue) {
    EXPECT_EQ(mix_hash("abc"), 0xe16801510db89efdu);
    EXPECT_EQ(mix_hash(""), 0x14650fb0739d0383u);
    // Compiles only while mix_hash can be evaluated at compile time.
    static_assert(mix_hash("abc") == 0xe16801510db89efd);
}

TEST(MixKey, ShortestFloats) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The text has the fewest digits that read back as the same float: 123456789 is stored as
    // 123456792, for which 123456790 is enough. Values below 0.0001 and from 1e16 on use an
    // exponent; others keep at least one decimal, so 1 is "1.0".
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},
        {2.25f, "2.25"},
        {0.84f, "0.84"},
        {0.08f, "0.08"},
        {0.1f, "0.1"},
        {100.0f, "100.0"},
        {123456789.0f, "123456790.0"},
        {16777217.0f, "16777216.0"},
        {1e15f, "1000000000000000.0"},
        {0.000123f, "0.000123"},
        {1e-4f, "0.0001"},
        {1e-5f, "1e-5"},
        {1.5e-5f, "1.5e-5"},
        {-2.5e-7f, "-2.5e-7"},
        {1e16f, "1e16"},
        {3.4028235e38f, "3.4028235e38"},
        {1e-45f, "1e-45"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-2.5f, "-2.5"},
        {nan, "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortest_float_text(c.value), c.text) << c.text;
    }
}

TEST(MixKey, TwoDecimals) {
    // Rounding works on the exact stored value. 0.125 and 0.375 are both exact ties, and go to
    // 0.12 and 0.38.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.6f, "0.60"},   {0.601f, "0.60"},
        {0.61f, "0.61"},  {30.5f, "30.50"},
        {3.0f, "3.00"},   {0.125f, "0.12"},  // an exact tie goes to the even digit
        {0.375f, "0.38"}, {1.005f, "1.00"},  // 1.005f lies below 1.005
        {-1.5f, "-1.50"}, {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(two_decimals(c.value), c.text) << c.text;
    }
}

TEST(MixKey, QuotedTexts) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"/home/ann/voice 1.wav", R"("/home/ann/voice 1.wav")"},
        {"", R"("")"},
        {R"(C:\a "b")", R"("C:\\a \"b\"")"},
        {"a\tb\rc\nd", R"("a\tb\rc\nd")"},
        {std::string("\0\x01\x7f", 3), R"("\u{0}\u{1}\u{7f}")"},
        {"caf\u00e9 \u6771 \U0001F600", "\"caf\u00e9 \u6771 \U0001F600\""},
        {"no\u00a0break\u200bwidth\u2028", R"("no\u{a0}break\u{200b}width\u{2028}")"},
        {"\uFFFD", "\"\uFFFD\""},
        {"bad\xff\xc3", R"("bad\xff\xc3")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoted_text(c.text), c.quoted) << c.quoted;
    }
}

TEST(MixKey, CueTexts) {
    EXPECT_EQ(sound_cue_text(Scribble{0.84f, 0}), "Scribble { len: 0.84, kind: 0 }");
    EXPECT_EQ(sound_cue_text(Whoosh{1.1f, 0.6f}), "Whoosh { len: 1.1, strength: 0.6 }");
    EXPECT_EQ(sound_cue_text(Pop{}), "Pop");
    EXPECT_EQ(sound_cue_text(Clicks{2.0f, 12}), "Clicks { len: 2.0, count: 12 }");
}

TEST(MixKey, WholeKeys) {
    const MixSources voices_and_music{
        .length = 30.5f,
        .clips = {{1.0f, 3.5f, "/p/a.wav"}, {5.25f, 2.0f, "/p/b \"x\".wav"}},
        .music = "/p/music.mp3",
        .music_volume = 0.6f,
        .effects = "/ignored/sfx.wav",
        .sfx_volume = 0.5f,
    };
    // The path in effects is left out of the key; the cues stand for the effects instead. Without
    // cues their field is empty, as in "||".
    EXPECT_EQ(mix_key(voices_and_music, std::nullopt),
              R"(v5|30.50|Some("/p/music.mp3")|0.60|[(1.0, 3.5, "/p/a.wav"), )"
              R"((5.25, 2.0, "/p/b \"x\".wav")]||0.50)");

    const std::vector<TimedCue> cues = {{0.08f, Scribble{0.84f, 1}}, {2.0f, Pop{}}};
    const MixSources effects_only{.length = 3.0f, .music_volume = 0.6f, .sfx_volume = 1.0f};
    EXPECT_EQ(mix_key(effects_only, cues),
              "v5|3.00|None|0.60|[]|[(0.08, Scribble { len: 0.84, kind: 1 }), (2.0, Pop)]|1.00");
    // An empty list of cues gives "[]", unlike no list at all, so the two have different keys.
    EXPECT_EQ(mix_key(effects_only, std::vector<TimedCue>{}), "v5|3.00|None|0.60|[]|[]|1.00");
}

// Volumes enter the key with two decimals: a change below that keeps the mix.
TEST(MixKey, VolumesToTwoDecimals) {
    const auto key = [](float music_volume) {
        return mix_key({.length = 3.0f, .music = "/m.ogg", .music_volume = music_volume},
                       std::nullopt);
    };
    EXPECT_NE(key(0.60f), key(0.61f));
    EXPECT_EQ(key(0.600f), key(0.601f));
}

}  // namespace
}  // namespace tav
