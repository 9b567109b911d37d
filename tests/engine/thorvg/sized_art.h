#pragma once

// Vector files of a chosen size and length, for the cases that add them as items. The including
// target defines TAV_ENGINE_FIXTURES, the folder of the engine's fixtures.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/platform/test_files.h"

namespace tav::test {

// The engine fixture's 64 × 64 Lottie made `frames` frames long at `rate` frames a second.
inline std::string timed_lottie(double frames, double rate) {
    nlohmann::json doc = nlohmann::json::parse(
        read_file(std::filesystem::path(TAV_ENGINE_FIXTURES) / "sliding_bar.json"));
    doc["fr"] = rate;
    doc["op"] = frames;
    for (nlohmann::json& layer : doc["layers"])
        layer["op"] = frames;
    return doc.dump();
}

// An SVG of one small square whose root claims `width` × `height`.
inline std::string sized_svg(const std::string& width, const std::string& height) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + width + "' height='" + height +
           "'><rect width='10' height='10'/></svg>";
}

}  // namespace tav::test
