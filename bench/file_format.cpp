// Reads and writes a project of 2,000 items of every kind, and parses the same text with
// nlohmann-json as the baseline. Ends with our reading speed over the baseline's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/project_file.h"
#include "tests/model/random_project.h"

namespace file_format_bench {
namespace {

// Keeps the compiler from dropping work whose result goes unused.
template <class T>
void keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

// Megabytes per second of the best of several rounds of at least 0.2 s each.
template <class Work>
double megabytes_per_second(std::size_t bytes, Work work) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        int runs = 0;
        const auto start = Clock::now();
        std::chrono::duration<double> spent{};
        do {
            work();
            ++runs;
            spent = Clock::now() - start;
        } while (spent.count() < 0.2);
        best = std::min(best, spent.count() / runs);
    }
    return static_cast<double>(bytes) / best / 1e6;
}

}  // namespace

int main(int, char**) {
    using namespace tav;
    const Project project = testing::RandomProject(2024, testing::Values::typical).make(2000);
    const std::string compact = *project_to_json(project);
    const std::string indented = *project_to_json_pretty(project);

    double ours_read = 0;
    double theirs_read = 0;
    for (const auto& [name, text] : {std::pair{"compact", &compact}, {"indented", &indented}}) {
        if (project_from_json(*text) != project) {
            std::fprintf(stderr, "The %s text did not read back to the same project.\n", name);
            return EXIT_FAILURE;
        }
        const double read =
            megabytes_per_second(text->size(), [&] { keep(project_from_json(*text)); });
        const double write = megabytes_per_second(text->size(), [&] {
            keep(text == &compact ? project_to_json(project) : project_to_json_pretty(project));
        });
        const double baseline =
            megabytes_per_second(text->size(), [&] { keep(nlohmann::json::parse(*text)); });
        std::printf(
            "%s text, %.2f MB: reading %.1f MB/s, writing %.1f MB/s, nlohmann-json parsing "
            "%.1f MB/s\n",
            name, static_cast<double>(text->size()) / 1e6, read, write, baseline);
        // Both layouts count: the ratio is of the summed reading times.
        ours_read += static_cast<double>(text->size()) / read;
        theirs_read += static_cast<double>(text->size()) / baseline;
    }
    std::printf("file_format: %.2f (goal: at least 1.0)\n", theirs_read / ours_read);
    return EXIT_SUCCESS;
}

}  // namespace file_format_bench
