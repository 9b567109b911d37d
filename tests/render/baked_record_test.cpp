/*
 * Checks the JSON text of a Baked record in both directions. Writing is held to an exact string,
 * reading to an exact record or to none at all. The still and the animated sample below serve the
 * writing, round-trip and reading tests alike.
 */
#include "render/baked_record.h"

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

const Baked still{900, 412, {1800, 824}, 0, 25, 0};
// 51 frames at 25 a second last 2.04 seconds. The pixel width is 1.5 times w, and the same factor
// takes h to 180.75, recorded as 181.
const Baked animated{1400, 120.5f, {2100, 181}, 51, 25, 2.04f};

TEST(BakedRecord, WrittenCompactInKeyOrderWithShortestFloats) {
    EXPECT_EQ(write_baked_json(still),
              R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0})");
    EXPECT_EQ(write_baked_json(animated),
              R"({"w":1400.0,"h":120.5,"px":[2100,181],"frames":51,"fps":25.0,"secs":2.04})");
    // JSON has no infinity or NaN, so both come out as null. Such a record cannot be read back: a
    // null height is refused below.
    Baked broken = still;
    broken.h = std::numeric_limits<float>::infinity();
    broken.secs = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(write_baked_json(broken),
              R"({"w":900.0,"h":null,"px":[1800,824],"frames":0,"fps":25.0,"secs":null})");
}

TEST(BakedRecord, ReadsWhatItWritesExactly) {
    // Equality is exact, so the shortest text of a float must parse to the same float.
    for (const Baked& baked : {still, animated, Baked{64, 8, {96, 12}, 751, 25, 30}}) {
        EXPECT_EQ(read_baked_json(write_baked_json(baked)), baked) << write_baked_json(baked);
    }
}

TEST(BakedRecord, ReadsObjectsInAnyOrderAndTheArrayFormOnly) {
    struct Case {
        const char* text;
        std::optional<Baked> read;
    };
    // Extra keys and outer white space pass; a missing key, trailing text, a wrong array length or
    // a wrong type gives no record. The frame count 4294967296 is 2 to the power 32, one past the
    // 32-bit range.
    const Case cases[] = {
        {R"({"secs":2.04,"fps":25.0,"frames":51,"px":[2100,181],"h":120.5,"w":1400.0})", animated},
        {R"( {"w":900,"h":412,"px":[1800,824],"frames":0,"fps":25,"secs":0,"extra":[1]} )", still},
        {R"([1400.0,120.5,[2100,181],51,25.0,2.04])", animated},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":0,"fps":25.0})", std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0} x)",
         std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0}{})",
         std::nullopt},
        {R"([900.0,412.0,[1800,824],0,25.0])", std::nullopt},
        {R"([900.0,412.0,[1800,824],0,25.0,0.0,1])", std::nullopt},
        {R"({"w":900.0,"h":null,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0})", std::nullopt},
        {R"({"w":"900","h":412.0,"px":[1800,824],"frames":0,"fps":25.0,"secs":0.0})", std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800],"frames":0,"fps":25.0,"secs":0.0})", std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":-1,"fps":25.0,"secs":0.0})",
         std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":1.5,"fps":25.0,"secs":0.0})",
         std::nullopt},
        {R"({"w":900.0,"h":412.0,"px":[1800,824],"frames":4294967296,"fps":25.0,"secs":0.0})",
         std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_baked_json(c.text), c.read) << c.text;
    }
}

}  // namespace
}  // namespace tav
