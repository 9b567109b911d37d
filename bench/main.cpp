// The benchmarks' one program: build/bench/NAME links to it, and the name it is run by picks the
// bench, whose own main then runs as if it were the program's.
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/core.h>

// bench_names.h, which the build writes, holds TAV_BENCH(NAME) for every bench: NAME.cpp's main is
// NAME_bench::main.
#define TAV_BENCH(name)                  \
    namespace name##_bench {             \
        int main(int argc, char** argv); \
    }
#include "bench_names.h"
#undef TAV_BENCH

namespace {

struct Bench {
    std::string_view name;
    int (*main)(int, char**);
};

constexpr Bench benches[] = {
#define TAV_BENCH(name) {#name, name##_bench::main},
#include "bench_names.h"
#undef TAV_BENCH
};

}  // namespace

int main(int argc, char** argv) {
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    for (const Bench& bench : benches)
        if (bench.name == name) return bench.main(argc, argv);
    fmt::print(stderr, "Run a benchmark by its link, build/bench/NAME; NAME is one of:\n");
    for (const Bench& bench : benches)
        fmt::print(stderr, "  {}\n", bench.name);
    return 2;
}
