#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text_hash.h"

namespace tav {

// A voice's pronunciation dictionary, as the speech program reads it, and the words file of new
// words that goes beside it for one narration. Text is UTF-8 throughout.

// One parsed dictionary; shared read-only once loaded.
struct Lexicon {
    // Lower-case word to its pronunciation.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> words;
    // A line used the " || " separator: pronunciations are spaced symbols, and the words file
    // must use the same separator.
    bool bar_format = false;
};

// A new word and the pronunciation built for it.
struct LexiconEntry {
    std::string word;  // lower-case
    std::string pronunciation;

    bool operator==(const LexiconEntry&) const = default;
};

// The dictionary file's text. One entry per line: "key || pronunciation" or "key pronunciation"
// (split at the first separator, the pronunciation trimmed). Blank lines, "#" comments, lines
// without a space and keys that hold a space are skipped; keys are lower-cased and the first line
// of a key wins.
Lexicon parse_lexicon(std::string_view text);

// The dictionary at `path`, parsed once per process and path (paths compare component by
// component; a file changed after loading is not read again). Fails when the file can't be read
// or isn't UTF-8 text; a failure is not remembered. Thread-safe: the cache lock is never held
// while a file is read, so two cold callers may both parse it and the later one is kept.
std::expected<std::shared_ptr<const Lexicon>, std::string> load_lexicon(
    const std::filesystem::path& path);

// Drops every cached dictionary whose path lies inside `folder` (compared component by
// component), for a voice folder that was replaced: the next load reads the new file.
void forget_lexicons(const std::filesystem::path& folder);

// What to speak in place of one word of a narration. A known word (of the dictionary or of
// `extra_words`) stays as it is; a camel-case word is handled piece by piece; a short acronym is
// spelled; any other word that `segment_word` can pronounce stays and adds its entry to
// `extra_entries` and `extra_words` (once per narration); what is left is spelled, its characters
// joined by spaces.
std::string lexicon_words(std::string_view word, const Lexicon& lexicon,
                          std::vector<LexiconEntry>& extra_entries,
                          std::unordered_set<std::string>& extra_words);

// A pronunciation for a lower-case word of 2 to 30 ASCII letters, pieced together at least cost
// from the dictionary's words and the built-in letter sounds; none for any other word.
std::optional<std::string> segment_word(std::string_view lower, const Lexicon& lexicon);

// The characters of the text joined by single spaces: how a word without a pronunciation is
// read ("N A S A").
std::string spelled_out(std::string_view text);

// The words file: one line per entry, in the dictionary's own format.
std::string words_file_text(const std::vector<LexiconEntry>& extra_entries, bool bar_format);

}  // namespace tav
