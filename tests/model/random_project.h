/*
 * Fills a Project field by field with random values, all drawn from one seeded generator. make()
 * builds the items first and then the remaining settings, through small helpers that each advance
 * that generator. The result therefore depends on the seed, the kind of values and every draw made
 * before, so adding or moving a draw changes all that follows it. Fields are drawn independently
 * and need not make sense together: sizes can be negative and ids can repeat.
 */
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "model/project.h"

namespace tav::testing {

// Random projects for round trips and benchmarks. `Values::typical` gives what a user's project
// holds (words, positions to a tenth); `Values::extreme` gives any finite float (subnormals and the
// largest included), control characters, quotation marks, backslashes and characters of every
// UTF-8 length in strings, and the whole range of ids.
enum class Values { typical, extreme };

class RandomProject {
  public:
    RandomProject(uint64_t seed, Values values) : rng_(seed), extreme_(values == Values::extreme) {}

    // A project of `items` items, the kinds taking turns so that every kind is there.
    Project make(std::size_t items) {
        Project p;
        // About one project in ten carries a random format tag instead of the usual one.
        p.format = chance(0.1) ? text() : "tavrodoc/1";
        p.title = text();
        p.click_to_advance = chance(0.5);
        // The index picks the kind, so it takes 5 items to have them all; with 7, Drawing and Text
        // come twice.
        for (std::size_t i = 0; i < items; ++i)
            p.elements.push_back(element(i));
        p.background = rgb();
        p.hand = pick<Pen>();
        p.skin = rgb();
        if (chance(0.5)) p.music = text();
        p.music_volume = number();
        p.zoom_out_at_end = chance(0.5);
        p.end_hold_secs = number();
        // Not tied to the items' ids, so it may be below or equal to one of them.
        p.next_id = id();
        p.voice_pacing = pick<VoicePacing>();
        p.camera_style = pick<CameraStyle>();
        p.camera_drift = chance(0.5);
        p.captions = chance(0.5);
        p.sfx = chance(0.5);
        p.sfx_volume = number();
        p.hand_look = pick<HandLook>();
        p.sleeve = pick<Sleeve>();
        p.left_handed = chance(0.5);
        p.hand_shadow = chance(0.5);
        // Braces evaluate their parts from left to right, which keeps the order of draws fixed; a
        // call with parentheses would leave it to the compiler.
        if (chance(0.5)) p.hand_photo = HandPhoto{text(), point(), number()};
        p.hand_asset = text();
        p.hand_size = number();
        p.texture = pick<Texture>();
        p.vignette = chance(0.5);
        p.shape = pick<Shape>();
        p.motion = pick<Motion>();
        p.punch_in = chance(0.5);
        p.caption_style = pick<CaptionStyle>();
        if (chance(0.5)) p.music_bpm = number();
        p.beat_sync = chance(0.5);
        return p;
    }

    Card card() {
        Card c{text(), {}, chance(0.5), text()};
        const int fields = uniform(0, 4);
        // The right side of an assignment is evaluated first, so the value is drawn before its
        // key. A key drawn twice, such as an empty one, is assigned again, leaving fewer fields
        // than drawn.
        for (int i = 0; i < fields; ++i)
            c.fields[text()] = text();
        return c;
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // Both ends are included, and low must not exceed high.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Typical values run from -2000 to 2000 in tenths: a draw of 12345 gives 1234.5. In extreme
    // mode, draws 5 to 7 share the default branch, so 3 of 8 numbers come from random bits.
    float number() {
        if (!extreme_) return static_cast<float>(uniform(-20000, 20000)) / 10.0f;
        switch (uniform(0, 7)) {
            case 0:
                return std::numeric_limits<float>::max() * (chance(0.5) ? 1.0f : -1.0f);
            case 1:
                // Up to 1000 times the smallest subnormal is still subnormal, as the normal range
                // starts at 2^23 times it.
                return std::numeric_limits<float>::denorm_min() *
                       static_cast<float>(uniform(1, 1000));
            case 2:
                return std::numeric_limits<float>::min();
            case 3:
                // The two zeros compare equal, so a check with == doesn't notice a lost sign.
                return chance(0.5) ? 0.0f : -0.0f;
            case 4:
                return static_cast<float>(uniform(-100000, 100000));
            default: {
                // Any finite float: random bits, the exponent kept below all ones.
                float value;
                // Infinity and NaN are drawn again: JSON has no number for them, and NaN is
                // unequal even to itself, which would break a round-trip comparison.
                do {
                    value = std::bit_cast<float>(static_cast<uint32_t>(rng_()));
                } while (!std::isfinite(value));
                return value;
            }
        }
    }

    std::string text() {
        std::string s;
        // Counts characters, not bytes: 12 extreme ones can take 48 bytes. Zero gives an empty
        // string.
        const int length = uniform(0, extreme_ ? 12 : 24);
        for (int i = 0; i < length; ++i) {
            if (!extreme_) {
                s += chance(0.15) ? ' ' : static_cast<char>('a' + uniform(0, 25));
                continue;
            }
            switch (uniform(0, 5)) {
                case 0:
                    // Zero is in the range, so the text may hold NUL bytes and must be handled by
                    // its length.
                    s += static_cast<char>(uniform(0, 0x1F));
                    break;  // control characters
                case 1:
                    // Indexes 0 to 3 reach the quotation mark, backslash, slash and DEL, but not
                    // the literal's closing NUL.
                    s += "\"\\/\x7F"[uniform(0, 3)];
                    break;
                case 2:
                    append_utf8(s, static_cast<uint32_t>(uniform(0x80, 0x7FF)));
                    break;
                case 3: {
                    uint32_t code;
                    // Surrogates are no characters of their own and have no valid UTF-8 form, so
                    // they are drawn again.
                    do {
                        code = static_cast<uint32_t>(uniform(0x800, 0xFFFF));
                    } while (code >= 0xD800 && code <= 0xDFFF);
                    append_utf8(s, code);
                    break;
                }
                case 4:
                    append_utf8(s, static_cast<uint32_t>(uniform(0x10000, 0x10FFFF)));
                    break;
                default:
                    s += static_cast<char>(uniform(0x20, 0x7E));
            }
        }
        return s;
    }

  private:
    // The lead byte carries the length and the top bits, and each later byte carries 6 more:
    // 0x20AC becomes E2 82 AC. code must be at least 0x80, since ASCII would wrongly get two
    // bytes; text() appends ASCII directly.
    static void append_utf8(std::string& s, uint32_t code) {
        if (code < 0x800) {
            s += static_cast<char>(0xC0 | code >> 6);
        } else if (code < 0x10000) {
            s += static_cast<char>(0xE0 | code >> 12);
            s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | code >> 18);
            s += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        }
        s += static_cast<char>(0x80 | (code & 0x3F));
    }

    template <class E>
    E pick() {
        // Needs enumerators that run from 0 without gaps. The - 1 is there because uniform
        // includes its upper end: 5 pens give 0 to 4.
        return static_cast<E>(uniform(0, static_cast<int>(enum_count<E>) - 1));
    }

    uint64_t id() {
        if (!extreme_) return static_cast<uint64_t>(uniform(1, 100000));
        // One id in five is the largest possible; the others use all 64 bits. Ids above 2^53 would
        // show a reader that passes them through a double.
        return chance(0.2) ? std::numeric_limits<uint64_t>::max() : rng_();
    }

    Rgb rgb() {
        // Drawn as int and narrowed, because the standard distribution doesn't support 8-bit
        // types.
        return {static_cast<uint8_t>(uniform(0, 255)), static_cast<uint8_t>(uniform(0, 255)),
                static_cast<uint8_t>(uniform(0, 255))};
    }

    Vec2 point() { return {number(), number()}; }

    Kind kind(std::size_t turn) {
        switch (turn % 5) {
            case 0:
                return Drawing{text()};
            case 1:
                return Text{text(), number(), text()};
            case 2:
                return Image{text(), number(), number()};
            case 3:
                return Vector{text(), number(), number(), number(), number()};
            default:
                return Web{card(), number(), number(), number(), number()};
        }
    }

    Element element(std::size_t turn) {
        Element e;
        e.id = id();
        e.kind = kind(turn);
        e.pos = point();
        e.scale = number();
        e.color = rgb();
        if (chance(0.5)) e.fill = rgb();
        e.reveal = pick<Reveal>();
        e.draw_secs = number();
        e.pause_secs = number();
        e.move_secs = number();
        if (chance(0.5)) e.camera = Camera{point(), number()};
        e.emphasis = pick<Emphasis>();
        e.exit = pick<Exit>();
        // Half the items have narration and half of those have audio, so about a quarter of all
        // items carry a clip.
        if (chance(0.5)) {
            std::optional<std::string> audio;
            if (chance(0.5)) audio = text();
            e.narration = Narration{text(), text(), text(), audio, number(), number()};
        }
        e.rotation = number();
        e.exit_angle = number();
        e.anchor = point();
        return e;
    }

    std::mt19937_64 rng_;
    bool extreme_;
};

}  // namespace tav::testing
