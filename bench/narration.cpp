// Speaks a script of about two minutes through speak_narration on the computer voice and, in the
// same run, has espeak-ng alone speak the same text with the same arguments: the narration must
// add next to nothing to what espeak-ng takes anyway (the temporary file, its measuring, the
// rename). Runs are taken in pairs, one right after the other, and the median of five pairs'
// ratios is the last line. For reading it also prints the cold load of a generated
// 120,000-entry dictionary and the script's speech text against it, as the speech program's
// route does before each run.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <fmt/core.h>

#include "ai/narration.h"
#include "ai/speech_lexicon.h"
#include "ai/speech_text.h"
#include "bench_run.h"
#include "platform/process.h"

namespace narration_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr int runs = 5;
constexpr int dictionary_entries = 120000;

std::optional<std::string> read_script() {
    std::ifstream in(fs::path(TAV_SOURCE_DIR) / "bench/narration_script.txt", std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A dictionary file of distinct lower-case words ("baa", "bab", ...) with made-up sounds.
void write_dictionary(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int n = 0; n < dictionary_entries; ++n) {
        std::string word = "b";
        for (int rest = n; rest > 0 || word.size() < 3; rest /= 26)
            word += static_cast<char>('a' + rest % 26);
        out << word << " b" << word.substr(1) << "ˈɪ\n";
    }
}

// Seconds espeak-ng takes on its own; says why on standard error when it fails.
std::optional<double> time_espeak_alone(const std::string& text, const fs::path& clip) {
    const Clock::time_point start = Clock::now();
    const auto result =
        run_process({.args = {"espeak-ng", "-b", "1", "-w", clip.string(), "--stdin"},
                     .input = text,
                     .timeout = std::chrono::minutes(2)});
    if (!result || result->exit_code != 0) {
        fmt::print(stderr, "espeak-ng alone failed: {}\n",
                   result ? result->output : result.error());
        return std::nullopt;
    }
    return seconds_since(start);
}

}  // namespace

int main(int, char**) {
    const std::optional<std::string> script = read_script();
    if (!script) {
        fmt::print(stderr, "Couldn't read bench/narration_script.txt.\n");
        return 1;
    }
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path dir = *folder;

    const fs::path dictionary = dir / "lexicon.txt";
    write_dictionary(dictionary);
    Clock::time_point start = Clock::now();
    const auto lexicon = load_lexicon(dictionary);
    const double load_secs = seconds_since(start);
    if (!lexicon) {
        fmt::print(stderr, "The dictionary failed: {}\n", lexicon.error());
        return 1;
    }
    std::vector<LexiconEntry> extra_entries;
    std::unordered_set<std::string> extra_words;
    start = Clock::now();
    const std::string words = speech_text(*script, **lexicon, extra_entries, extra_words);
    const double text_secs = seconds_since(start);

    double ours_secs = 1e30;
    double alone_secs = 1e30;
    float clip_secs = 0.0f;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> alone_run = time_espeak_alone(*script, dir / "alone.wav");
        if (!alone_run) return 1;
        alone_secs = std::min(alone_secs, *alone_run);

        start = Clock::now();
        const auto clip = speak_narration("system", "", *script, dir / "narration-1");
        const double ours_run = seconds_since(start);
        if (!clip) {
            fmt::print(stderr, "The narration failed: {}\n", clip.error());
            return 1;
        }
        clip_secs = clip->secs;
        ours_secs = std::min(ours_secs, ours_run);
        ratios.push_back(ours_run / *alone_run);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    fmt::print("dictionary of {} entries, cold load: {:.1f} ms\n", dictionary_entries,
               load_secs * 1000.0);
    fmt::print("speech text of the script ({} characters, {} new compounds): {:.2f} ms\n",
               script->size(), extra_entries.size(), text_secs * 1000.0);
    fmt::print("{:.1f} s of speech, at best: speak_narration {:.3f} s, espeak-ng alone {:.3f} s\n",
               clip_secs, ours_secs, alone_secs);
    std::ranges::sort(ratios);
    fmt::print("narration: {:.3f} (goal: at most 1.10)\n", ratios[ratios.size() / 2]);
    return 0;
}

}  // namespace narration_bench
