/*
 * Checks how `card_key` turns an item's id, kind and colour into a render job, and which changes
 * to the item give the job another key. The first two tests build on one sample item, reading the
 * job's copied values and then comparing keys before and after a single change. The last test
 * rebuilds the hashed bytes by hand, so a change in their order, rounding or number format fails
 * there even if keys still differ where they should.
 */
#include "render/card_key.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "model/project.h"

namespace tav {
namespace {

// The width 900.2 rounds to 900, which leaves room for neighbours on both sides: 899.6 gives the
// same key, 900.5 another.
Element card_item() {
    Element item;
    item.id = 7;
    item.kind = Web{Card{"chart", {{"title", "Sales"}, {"data", "Q1, 3"}}, true, ""}, 900.2f};
    item.pos = {100, 200};
    item.color = {20, 30, 40};
    return item;
}

// Refers into the item itself, so writing through it changes the item; `std::get` throws if the
// item is not a `Web`.
Card& card_of(Element& item) {
    return std::get<Web>(item.kind).card;
}

std::string key_of(const Element& item) {
    return card_key(item.id, item.kind, item.color).value().key;
}

TEST(CardKey, OnlyCardsHaveAJobWhichCopiesTheItem) {
    EXPECT_FALSE(card_key(1, Drawing{"star"}, {}));
    EXPECT_FALSE(card_key(1, Text{"hello", 40, ""}, {}));

    const Element item = card_item();
    const std::optional<CardJob> job = card_key(item.id, item.kind, item.color);
    ASSERT_TRUE(job);
    // Four characters of "web:" and 16 hex digits; the digit search below starts at 4 to skip the
    // prefix.
    EXPECT_EQ(job->key.size(), 20u);
    EXPECT_TRUE(job->key.starts_with("web:"));
    EXPECT_EQ(job->key.find_first_not_of("0123456789abcdef", 4), std::string::npos) << job->key;
    EXPECT_EQ(job->card, std::get<Web>(item.kind).card);
    EXPECT_EQ(job->item_id, 7u);
    EXPECT_EQ(job->width, 900.2f) << "the width stays unrounded";
    EXPECT_EQ(job->ink, (Rgb{20, 30, 40}));
}

TEST(CardKey, WhatChangesTheKeyAndWhatKeepsIt) {
    struct Case {
        const char* change;
        std::function<void(Element&)> apply;
        bool same_key;
    };
    const Case cases[] = {
        {"a field", [](Element& e) { card_of(e).fields["title"] = "Costs"; }, false},
        {"a new field", [](Element& e) { card_of(e).fields["note"] = ""; }, false},
        {"the kind", [](Element& e) { card_of(e).template_key = "stat"; }, false},
        {"animate", [](Element& e) { card_of(e).animate = false; }, false},
        {"the font", [](Element& e) { card_of(e).font = "Typewriter"; }, false},
        {"the colour", [](Element& e) { e.color.b = 41; }, false},
        {"a width rounding to 901", [](Element& e) { std::get<Web>(e.kind).w = 900.5f; }, false},
        {"a width rounding to 900", [](Element& e) { std::get<Web>(e.kind).w = 899.6f; }, true},
        {"the height", [](Element& e) { std::get<Web>(e.kind).h = 300; }, true},
        {"the id", [](Element& e) { e.id = 8; }, true},
        {"the position",
         [](Element& e) {
             e.pos = {-40, 12};
         },
         true},
        {"the scale", [](Element& e) { e.scale = 2.5f; }, true},
        {"the rotation", [](Element& e) { e.rotation = 30; }, true},
    };
    const std::string base = key_of(card_item());
    for (const Case& c : cases) {
        // A fresh item for each case, so that changes do not add up and each key differs from the
        // base by one change alone.
        Element item = card_item();
        c.apply(item);
        EXPECT_EQ(key_of(item) == base, c.same_key) << c.change;
    }
}

// The hashed bytes, written out here and hashed by a loop of the test's own: the card text as the
// project file writes it, r g b, the rounded width as int64 little-endian, then 6 as uint32.
TEST(CardKey, HashesTheCardTextInkWidthAndFormatInThatByteOrder) {
    const auto fnv = [](const std::string& bytes) {
        uint64_t hash = 0xcbf29ce484222325;
        for (const char c : bytes) {
            // Without the cast a signed char such as 0xfe would extend to 64 bits and flip the
            // hash's upper bits too.
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3;
        }
        return hash;
    };
    const std::string text = R"({"template":"stat","fields":{"value":"42"},"animate":false,)"
                             R"("font":"Inter"})";
    struct Case {
        float width;
        std::string width_bytes;
    };
    // 900.2 becomes 900, 0x384, lowest byte first; -2.5 rounds away from zero to -3; NaN counts as
    // 0; 1e30 is held at the largest int64. The explicit length 8 keeps the zero bytes, which
    // would otherwise end the string.
    const Case cases[] = {
        {900.2f, std::string("\x84\x03\0\0\0\0\0\0", 8)},
        {-2.5f, std::string("\xfd\xff\xff\xff\xff\xff\xff\xff", 8)},
        {std::numeric_limits<float>::quiet_NaN(), std::string(8, '\0')},
        {1e30f, std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8)},
    };
    for (const Case& c : cases) {
        const Card card{"stat", {{"value", "42"}}, false, "Inter"};
        const std::string bytes =
            text + "\x01\x02\xfe" + c.width_bytes + std::string("\x06\0\0\0", 4);
        const auto job = card_key(3, Web{card, c.width}, {1, 2, 254});
        ASSERT_TRUE(job);
        EXPECT_EQ(job->key, fmt::format("web:{:016x}", fnv(bytes))) << c.width;
    }
}

}  // namespace
}  // namespace tav
