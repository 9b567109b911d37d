#include "ai/speech_lexicon.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <ranges>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/file_io.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::string_view BAR_SEPARATOR = " || ";

// Dictionaries by path, kept until the process ends.
struct LexiconCache {
    std::mutex lock;
    std::map<std::filesystem::path, std::shared_ptr<const Lexicon>> lexicons;
    // Counts forget_lexicons calls: a parse that began before one may hold replaced words, so it
    // is handed out but not kept.
    std::uint64_t forgotten = 0;
};

LexiconCache& lexicon_cache() {
    static LexiconCache cache;
    return cache;
}

// The longest piece of a word that `segment_word` looks up, and the longest word it segments.
constexpr std::size_t MAX_PIECE_LETTERS = 10;
constexpr std::size_t MAX_SEGMENTED_LETTERS = 30;

// A spelling and its sound: `plain` for dictionaries of the space format, `spaced` (every symbol
// apart) for those of the bar format.
struct LetterSound {
    std::string_view spelling;
    std::string_view plain;
    std::string_view spaced;
};

constexpr LetterSound LETTER_SOUNDS[] = {
    {"sh", "ʃ", "ʃ"},    {"ch", "ʧ", "t ʃ"}, {"th", "θ", "θ"},     {"ph", "f", "f"},
    {"ck", "k", "k"},    {"ng", "ŋ", "ŋ"},   {"qu", "k w", "k w"}, {"ee", "i", "i"},
    {"oo", "u", "u"},    {"a", "æ", "æ"},    {"b", "b", "b"},      {"c", "k", "k"},
    {"d", "d", "d"},     {"e", "ɛ", "ɛ"},    {"f", "f", "f"},      {"g", "ɡ", "ɡ"},
    {"h", "h", "h"},     {"i", "ɪ", "ɪ"},    {"j", "ʤ", "d ʒ"},    {"k", "k", "k"},
    {"l", "l", "l"},     {"m", "m", "m"},    {"n", "n", "n"},      {"o", "ɑ", "ɑ"},
    {"p", "p", "p"},     {"q", "k", "k"},    {"r", "ɹ", "ɹ"},      {"s", "s", "s"},
    {"t", "t", "t"},     {"u", "ʌ", "ʌ"},    {"v", "v", "v"},      {"w", "w", "w"},
    {"x", "k s", "k s"}, {"y", "j", "j"},    {"z", "z", "z"},
};

// A piece of a word that can be pronounced, and what it costs. A dictionary word is priced as
// such (the longer, the cheaper); any other piece only when it is a spelling of LETTER_SOUNDS.
struct PricedPiece {
    float cost = 0;
    std::string_view pronunciation;
};

std::optional<PricedPiece> priced_piece(std::string_view piece, const Lexicon& lexicon) {
    if (piece.size() >= 2 && !lexicon.words.empty()) {
        if (const auto found = lexicon.words.find(piece); found != lexicon.words.end()) {
            const float cost =
                piece.size() <= 4 ? 1.0f + 0.6f * static_cast<float>(4 - piece.size()) : 1.0f;
            return PricedPiece{cost, found->second};
        }
    }
    for (const LetterSound& sound : LETTER_SOUNDS) {
        if (sound.spelling == piece) {
            return PricedPiece{piece.size() == 2 ? 1.8f : 2.4f,
                               lexicon.bar_format ? sound.spaced : sound.plain};
        }
    }
    return std::nullopt;
}

// The pronunciation without stress marks (U+02C8, U+02CC), its white space collapsed: stress
// belongs to the first piece of a compound only.
std::string without_stress(std::string_view pronunciation) {
    std::string bare;
    for (std::size_t at = 0; at < pronunciation.size();) {
        const TextChar c = char_at(pronunciation, at);
        if (c.code != U'\u02C8' && c.code != U'\u02CC') {
            bare.append(pronunciation.substr(at, c.size));
        }
        at += c.size;
    }
    return fmt::format("{}", fmt::join(split_at_white_space(bare), " "));
}

// The word cut before each upper-case letter that follows a lower-case one (PowerPoint gives
// Power and Point; HTMLParser stays whole).
std::vector<std::string_view> camel_case_pieces(std::string_view word) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    bool after_lower = false;
    for (std::size_t at = 0; at < word.size();) {
        const TextChar c = char_at(word, at);
        if (after_lower && is_unicode_upper(c.code)) {
            pieces.push_back(word.substr(start, at - start));
            start = at;
        }
        after_lower = is_unicode_lower(c.code);
        at += c.size;
    }
    pieces.push_back(word.substr(start));
    return pieces;
}

bool all_upper_case(std::string_view word) {
    for (std::size_t at = 0; at < word.size();) {
        const TextChar c = char_at(word, at);
        if (!is_unicode_upper(c.code)) return false;
        at += c.size;
    }
    return true;
}

}  // namespace

Lexicon parse_lexicon(std::string_view text) {
    Lexicon lexicon;
    lexicon.words.reserve(static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (trim(line).empty() || line.starts_with('#')) continue;

        std::string_view key;
        std::string_view pronunciation;
        if (const std::size_t bar = line.find(BAR_SEPARATOR); bar != std::string_view::npos) {
            key = line.substr(0, bar);
            pronunciation = line.substr(bar + BAR_SEPARATOR.size());
            lexicon.bar_format = true;
        } else if (const std::size_t space = line.find(' '); space != std::string_view::npos) {
            key = line.substr(0, space);
            pronunciation = line.substr(space + 1);
        } else {
            continue;
        }
        if (key.find(' ') != std::string_view::npos) continue;
        lexicon.words.try_emplace(to_lower(key), trim(pronunciation));
    }
    return lexicon;
}

std::expected<std::shared_ptr<const Lexicon>, std::string> load_lexicon(
    const std::filesystem::path& path) {
    LexiconCache& cache = lexicon_cache();
    std::uint64_t forgotten = 0;
    {
        const std::lock_guard hold(cache.lock);
        if (const auto found = cache.lexicons.find(path); found != cache.lexicons.end()) {
            return found->second;
        }
        forgotten = cache.forgotten;
    }
    const std::optional<std::string> text = read_file_content(path);
    if (!text) {
        return std::unexpected(
            fmt::format("Couldn't read the dictionary {}.", to_valid_utf8(path.string())));
    }
    if (to_valid_utf8(*text) != *text) {
        return std::unexpected(
            fmt::format("The dictionary {} isn't UTF-8 text.", to_valid_utf8(path.string())));
    }
    auto lexicon = std::make_shared<const Lexicon>(parse_lexicon(*text));
    const std::lock_guard hold(cache.lock);
    if (cache.forgotten == forgotten) cache.lexicons.insert_or_assign(path, lexicon);
    return lexicon;
}

void forget_lexicons(const std::filesystem::path& folder) {
    LexiconCache& cache = lexicon_cache();
    const std::lock_guard hold(cache.lock);
    ++cache.forgotten;
    std::erase_if(cache.lexicons, [&](const auto& entry) {
        const std::filesystem::path& path = entry.first;
        return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
               folder.end();
    });
}

std::string lexicon_words(std::string_view word, const Lexicon& lexicon,
                          std::vector<LexiconEntry>& extra_entries,
                          std::unordered_set<std::string>& extra_words) {
    std::string lower = to_lower(word);
    if (lexicon.words.contains(lower) || extra_words.contains(lower)) return std::string(word);

    const std::vector<std::string_view> pieces = camel_case_pieces(word);
    if (pieces.size() >= 2) {
        std::vector<std::string> spoken;
        for (const std::string_view piece : pieces) {
            spoken.push_back(lexicon_words(piece, lexicon, extra_entries, extra_words));
        }
        return fmt::format("{}", fmt::join(spoken, " "));
    }
    // Short acronyms (NASA) are read letter by letter; the empty word is all upper-case too.
    if (word.size() < 5 && all_upper_case(word)) return spelled_out(word);

    if (std::optional<std::string> pronunciation = segment_word(lower, lexicon)) {
        extra_words.insert(lower);
        extra_entries.push_back({std::move(lower), std::move(*pronunciation)});
        return std::string(word);
    }
    return spelled_out(word);
}

std::optional<std::string> segment_word(std::string_view lower, const Lexicon& lexicon) {
    const std::size_t n = lower.size();
    const auto ascii_letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (n < 2 || n > MAX_SEGMENTED_LETTERS || !std::ranges::all_of(lower, ascii_letter)) {
        return std::nullopt;
    }
    // Least cost of pronouncing the first k letters, the start of the last piece on that way and
    // its pronunciation. On equal cost the earlier start, the longer piece, stays.
    struct Step {
        bool reached = false;
        float cost = 0;
        std::size_t from = 0;
        std::string_view pronunciation;
    };
    std::vector<Step> steps(n + 1);
    steps[0].reached = true;
    for (std::size_t k = 1; k <= n; ++k) {
        for (std::size_t l = k > MAX_PIECE_LETTERS ? k - MAX_PIECE_LETTERS : 0; l < k; ++l) {
            if (!steps[l].reached) continue;
            const std::optional<PricedPiece> piece = priced_piece(lower.substr(l, k - l), lexicon);
            if (!piece) continue;
            const float cost = steps[l].cost + piece->cost;
            if (!steps[k].reached || cost < steps[k].cost) {
                steps[k] = {true, cost, l, piece->pronunciation};
            }
        }
    }
    if (!steps[n].reached) return std::nullopt;

    std::vector<std::string_view> pieces;
    for (std::size_t k = n; k > 0; k = steps[k].from)
        pieces.push_back(steps[k].pronunciation);
    std::ranges::reverse(pieces);
    std::string pronunciation(pieces.front());
    for (const std::string_view piece : pieces | std::views::drop(1)) {
        pronunciation += ' ';
        pronunciation += without_stress(piece);
    }
    return pronunciation;
}

std::string spelled_out(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = char_at(text, at).size;
        if (at > 0) out += ' ';
        out.append(text.substr(at, size));
        at += size;
    }
    return out;
}

std::string words_file_text(const std::vector<LexiconEntry>& extra_entries, bool bar_format) {
    std::string text;
    for (const LexiconEntry& entry : extra_entries) {
        text += entry.word;
        text += bar_format ? BAR_SEPARATOR : " ";
        text += entry.pronunciation;
        text += '\n';
    }
    return text;
}

}  // namespace tav
