#include "app/vector_samples.h"

namespace tav {

const std::array<VectorSample, 2> vector_samples_table{{
    {"Bouncing ball (Lottie)", "bouncing-ball.json", ""},
    {"Sunrise (SVG)", "sunrise.svg", ""},
}};

std::filesystem::path samples_dir() {
    return {};
}

void ensure_vector_samples(const std::filesystem::path&) {}

}  // namespace tav
