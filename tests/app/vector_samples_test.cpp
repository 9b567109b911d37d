/*
 * Checks the two sample files the program can write to disk, first as files and then as content.
 * ensure_vector_samples fills a folder from vector_samples_table, and the tests compare the result
 * with the table's text through content_of. The remaining tests don't touch the disk: they parse
 * the Lottie text and split the SVG text into lines, so a change to a checked value or to the
 * SVG's layout has to be made here as well.
 */
#include "app/vector_samples.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// An unknown name gives an empty view, on which the content tests below fail: json::parse throws
// on it, and the SVG has no lines to count.
std::string_view content_of(std::string_view file_name) {
    for (const VectorSample& sample : vector_samples_table)
        if (sample.file_name == file_name) return sample.content;
    return {};
}

TEST(VectorSamples, MissingFilesAreWrittenWholeAndEditedOnesLeftAlone) {
    const test::TempDir temp;
    // Two levels that don't exist yet, so the first call has to make both.
    const fs::path folder = temp.path() / "data" / "samples";
    const fs::path ball = folder / "bouncing-ball.json";
    const fs::path sunrise = folder / "sunrise.svg";

    ensure_vector_samples(folder);
    EXPECT_EQ(test::read_file(ball), content_of("bouncing-ball.json"));
    EXPECT_EQ(test::read_file(sunrise), content_of("sunrise.svg"));

    fs::remove(sunrise);
    // Valid JSON, but not the sample: the second call must go by the file being there, not by what
    // it holds.
    test::write_file(ball, "{\"mine\":true}");
    ensure_vector_samples(folder);
    EXPECT_EQ(test::read_file(sunrise), content_of("sunrise.svg")) << "a deleted one comes back";
    EXPECT_EQ(test::read_file(ball), "{\"mine\":true}") << "an edited one stays";

    fs::remove_all(folder);
    ensure_vector_samples(folder);
    EXPECT_EQ(test::read_file(ball), content_of("bouncing-ball.json")) << "the folder comes back";
    // A default directory_iterator is the end, so the vector gets an entry for whatever lies in
    // the folder, and a leftover counts under any name.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), {}).size(), 2u)
        << "no temporary file is left";
}

TEST(VectorSamples, AFolderThatCantBeMadeIsPassedOver) {
    const test::TempDir temp;
    test::write_file(temp.path() / "file", "");
    // The parent is a plain file, so the folder can't be made; the call must return without
    // throwing and leave that file as it was.
    ensure_vector_samples(temp.path() / "file" / "samples");
    EXPECT_EQ(test::read_file(temp.path() / "file"), "");
}

TEST(VectorSamples, TheButtonsAndFilesAreTheTwoSamples) {
    ASSERT_EQ(vector_samples_table.size(), 2u);
    EXPECT_EQ(vector_samples_table[0].label, "Bouncing ball (Lottie)");
    EXPECT_EQ(vector_samples_table[0].file_name, "bouncing-ball.json");
    EXPECT_EQ(vector_samples_table[1].label, "Sunrise (SVG)");
    EXPECT_EQ(vector_samples_table[1].file_name, "sunrise.svg");
}

TEST(VectorSamples, TheLottieSampleHoldsTheBallAndItsShadow) {
    using nlohmann::json;
    const json doc = json::parse(content_of("bouncing-ball.json"));
    // In this notation a list of pairs that begin with strings becomes an object and other lists
    // become arrays, so {0.6} is the one-element array [0.6].
    const json ease_drop = {{"i", {{"x", {0.6}}, {"y", {0}}}}, {"o", {{"x", {0.4}}, {"y", {1}}}}};
    const json ease_squash = {{"i", {{"x", {0.5}}, {"y", {1}}}}, {"o", {{"x", {0.5}}, {"y", {0}}}}};
    // Builds a keyframe from a copy of the easing, adding the frame number and the value. The last
    // keyframe of a track is written out below without this, as no stretch follows it to ease.
    const auto key = [](int t, json s, const json& ease) {
        json k = ease;
        k["t"] = t;
        k["s"] = std::move(s);
        return k;
    };
    // In Lottie a property with "a" at 0 holds one value in "k"; an animated one has "a" at 1 and
    // a list of keyframes there.
    const auto fixed = [](json k) { return json{{"a", 0}, {"k", std::move(k)}}; };
    // The ball falls from y 90 to 300 at frame 30 and is back at 90 at frame 60, so the end meets
    // the start after two seconds at 30 frames a second. It is squashed to 125 by 78 percent at
    // frame 31, just after the landing, while the shadow grows from 50 to 110 percent in step with
    // the fall.
    const struct {
        const char* pointer;
        json value;
    } values[] = {
        {"/v", "5.7.4"},
        {"/fr", 30},
        {"/ip", 0},
        {"/op", 60},
        {"/w", 400},
        {"/h", 400},
        {"/nm", "Bouncing ball"},
        {"/ddd", 0},
        {"/assets", json::array()},
        {"/layers/0/nm", "ball"},
        {"/layers/0/ind", 1},
        {"/layers/0/ks/o", fixed(100)},
        {"/layers/0/ks/p/a", 1},
        {"/layers/0/ks/p/k",
         {key(0, {200, 90, 0}, ease_drop),
          key(30, {200, 300, 0}, ease_drop),
          {{"t", 60}, {"s", {200, 90, 0}}}}},
        {"/layers/0/ks/s/a", 1},
        {"/layers/0/ks/s/k",
         {key(0, {100, 100, 100}, ease_squash),
          key(28, {100, 100, 100}, ease_squash),
          key(31, {125, 78, 100}, ease_squash),
          {{"t", 36}, {"s", {100, 100, 100}}}}},
        {"/layers/0/shapes",
         {{{"ty", "el"}, {"nm", "circle"}, {"p", fixed({0, 0})}, {"s", fixed({110, 110})}},
          {{"ty", "fl"}, {"nm", "fill"}, {"c", fixed({0.95, 0.45, 0.2, 1})}, {"o", fixed(100)}},
          {{"ty", "st"},
           {"nm", "stroke"},
           {"c", fixed({0.13, 0.13, 0.16, 1})},
           {"o", fixed(100)},
           {"w", fixed(8)},
           {"lc", 2},
           {"lj", 2}}}},
        {"/layers/1/nm", "shadow"},
        {"/layers/1/ind", 2},
        {"/layers/1/ks/o", fixed(30)},
        {"/layers/1/ks/p", fixed({200, 362, 0})},
        {"/layers/1/ks/s/a", 1},
        {"/layers/1/ks/s/k",
         {key(0, {50, 50, 100}, ease_drop),
          key(30, {110, 110, 100}, ease_drop),
          {{"t", 60}, {"s", {50, 50, 100}}}}},
        {"/layers/1/shapes",
         {{{"ty", "el"}, {"p", fixed({0, 0})}, {"s", fixed({120, 24})}},
          {{"ty", "fl"}, {"c", fixed({0, 0, 0, 1})}, {"o", fixed(100)}}}},
    };
    // at() throws on a path that isn't there, so a dropped field fails the test. Numbers compare
    // by value, so 100 and 100.0 are equal.
    for (const auto& v : values)
        EXPECT_EQ(doc.at(json::json_pointer(v.pointer)), v.value) << v.pointer;

    ASSERT_EQ(doc.at("layers").size(), 2u);
    for (const json& layer : doc.at("layers")) {
        SCOPED_TRACE(layer.at("nm").get<std::string>());
        // The layers' "ip" and "op" repeat the document's 0 and 60, so neither layer appears late
        // or ends early.
        for (const auto& [field, value] : {std::pair<const char*, json>{"ty", 4},
                                           {"ip", 0},
                                           {"op", 60},
                                           {"st", 0},
                                           {"bm", 0},
                                           {"ao", 0},
                                           {"sr", 1},
                                           {"ddd", 0}})
            EXPECT_EQ(layer.at(field), value) << field;
        EXPECT_EQ(layer.at("ks").at("r"), fixed(0));
        EXPECT_EQ(layer.at("ks").at("a"), fixed({0, 0, 0}));
    }
}

TEST(VectorSamples, TheSvgSampleHasOneElementALineWithItsChildrenIndented) {
    const std::string_view svg = content_of("sunrise.svg");
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < svg.size();) {
        const std::size_t end = svg.find('\n', at);
        // The check also guards the loop: npos + 1 wraps round to 0, so without the return made
        // here a last line with no break would send the scan back to the top for ever.
        ASSERT_NE(end, std::string_view::npos) << "every line ends";
        lines.push_back(svg.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300" width="400" )"
              R"(height="300">)");
    const char* children[] = {"  <rect ", "  <circle ", "  <path ",
                              "  <path ", "  <path ",   "  <path "};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(lines[k + 1].starts_with(children[k])) << lines[k + 1];
        EXPECT_TRUE(lines[k + 1].ends_with("/>")) << lines[k + 1];
    }
    EXPECT_EQ(lines.back(), "</svg>");
    // Searched for as exact text, attribute order and spacing included. Adjacent raw strings join
    // into one, so the six literals make four paths.
    for (const char* path :
         {R"(d="M0 210 Q100 150 200 210 T400 210 L400 300 L0 300 Z" fill="#5db36b")",
          R"(d="M0 250 Q120 205 240 250 T400 245 L400 300 L0 300 Z" fill="#3e8d55")",
          R"(d="M60 70 q15 -20 30 0 q15 -20 30 0" fill="none" stroke="#222228" stroke-width="4" )"
          R"(stroke-linecap="round")",
          R"(d="M280 50 q12 -16 24 0 q12 -16 24 0" fill="none" stroke="#222228" )"
          R"(stroke-width="4" stroke-linecap="round")"})
        EXPECT_NE(svg.find(path), std::string_view::npos) << path;
}

}  // namespace
}  // namespace tav
