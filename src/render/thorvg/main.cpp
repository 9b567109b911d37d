// tavrolin-vector-check: the first use of a vector file, in a process of its own (vector_check_p.h
// gives its words and its answer). It limits itself before the engine is loaded: the data it may
// add and its processor time. A file that crashes the engine, or holds it past the limits, ends
// this process only.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "render/thorvg/thorvg_engine.h"
#include "render/thorvg/vector_check_p.h"
#include "render/thorvg/vector_file_p.h"
#include "render/thorvg/vector_picture_p.h"

namespace {

using namespace tav;

constexpr int answered = 0;
constexpr int refused = 1;
constexpr int misused = 2;

struct Words {
    std::uint64_t memory = 0;
    std::uint64_t seconds = 0;
    std::string engine = {};
    std::string file = {};
    float frame = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

template <class Number>
bool read_number(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<Words> read_words(int argc, char** argv) {
    if (argc != 8) return std::nullopt;
    Words words{.engine = argv[3], .file = argv[4]};
    if (!read_number(argv[1], words.memory) || !read_number(argv[2], words.seconds) ||
        !read_number(argv[5], words.frame) || !read_number(argv[6], words.width) ||
        !read_number(argv[7], words.height)) {
        return std::nullopt;
    }
    return words;
}

// The data this process holds now (VmData: heap, private mappings, stacks), in bytes.
std::optional<std::uint64_t> data_in_use() {
    const UniqueFd status(open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!status || !read_all(status.get(), text)) return std::nullopt;
    const std::size_t at = text.find("\nVmData:");
    std::uint64_t kib = 0;
    if (at == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(text).substr(at + 8);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (std::from_chars(rest.data(), rest.data() + rest.size(), kib).ec != std::errc()) {
        return std::nullopt;
    }
    return kib * 1024;
}

// The memory limit counts from what the process already holds, which a sanitizer's shadow
// memory makes terabytes. Past the processor time the system sends SIGXCPU, a second later
// SIGKILL; no core file is written either way.
bool limit_self(std::uint64_t memory, std::uint64_t seconds) {
    const std::optional<std::uint64_t> held = data_in_use();
    if (!held) return false;
    const rlimit data{*held + memory, *held + memory};
    const rlimit cpu{seconds, seconds + 1};
    const rlimit no_core{0, 0};
    return setrlimit(RLIMIT_CORE, &no_core) == 0 && setrlimit(RLIMIT_DATA, &data) == 0 &&
           setrlimit(RLIMIT_CPU, &cpu) == 0;
}

// A probe's frame is drawn at the picture's own shape, the longer side probe_side pixels, as the
// board first draws a vector item; a picture without a size of its own fills a square.
std::uint32_t probe_pixels(float side, float scale) {
    const float pixels = std::round(side * scale);
    return pixels >= 1 ? static_cast<std::uint32_t>(pixels) : 1;
}

// Checks the file the words name with the engine they name, which it loads into `engine`; gives
// the exit code.
int check(int argc, char** argv, std::optional<ThorvgEngine>& engine) {
    // The answer goes out on what was standard output; whatever the engine prints there goes to
    // standard error instead, so that it never mixes with the answer.
    const UniqueFd answer(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!answer || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return misused;
    const std::optional<Words> words = read_words(argc, argv);
    if (!words || !limit_self(words->memory, words->seconds)) return misused;
    engine = load_thorvg(words->engine);
    if (!engine) return misused;

    if (!open_vector_file(words->file)) return refused;
    const std::optional<VectorInfo> info = probe_vector_with(*engine, words->file);
    if (!info) return refused;
    std::uint32_t width = words->width;
    std::uint32_t height = words->height;
    if (width == 0 || height == 0) {
        width = height = probe_side;
        if (info->width > 0 && info->height > 0) {
            const float scale =
                static_cast<float>(probe_side) / std::fmax(info->width, info->height);
            width = std::min(probe_pixels(info->width, scale), probe_side);
            height = std::min(probe_pixels(info->height, scale), probe_side);
        }
    }
    const std::optional<std::vector<std::uint8_t>> pixels =
        render_vector_with(*engine, words->file, words->frame, width, height);
    if (!pixels) return refused;

    const std::string_view probe(reinterpret_cast<const char*>(&*info), sizeof *info);
    const bool sized = words->width != 0 && words->height != 0;
    const std::string_view frame(reinterpret_cast<const char*>(pixels->data()),
                                 sized ? pixels->size() : 0);
    return write_all(answer.get(), probe) && write_all(answer.get(), frame) ? answered : misused;
}

}  // namespace

int main(int argc, char** argv) {
    // The process lives for one file and ends without tearing anything down: unloading the
    // engine would only leave what its libraries still hold for a leak checker to report.
    std::optional<ThorvgEngine> engine;
    std::_Exit(check(argc, argv, engine));
}
