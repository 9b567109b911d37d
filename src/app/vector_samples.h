#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace tav {

// A built-in sample file for the SVG & Lottie section.
struct VectorSample {
    std::string_view label;      // the button's text
    std::string_view file_name;  // in the samples folder
    std::string_view content;    // the bytes written
};

// "Bouncing ball (Lottie)" (bouncing-ball.json) and "Sunrise (SVG)" (sunrise.svg).
extern const std::array<VectorSample, 2> vector_samples_table;

// The data folder's "samples" folder. Only the path.
std::filesystem::path samples_dir();

// Creates the samples folder and writes each sample file that is missing, whole; an existing file
// is left as it is. Failures are passed over: a click then reports the missing file.
void ensure_vector_samples(const std::filesystem::path& folder);

}  // namespace tav
