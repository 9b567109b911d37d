/*
 * Finds, for items that enter with Glide, the earlier item they grow out of, in one forward pass
 * over the list. glide_sources looks an item up before it indexes it, so a source always lies
 * before its Glide. The three rules run from strictest to loosest and share one `used` list, so an
 * item taken under one rule is gone for the others. An item's content key and long words are
 * worked out once and serve both its own lookup and the index that later items search.
 */
#include "model/glide.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t shared_word_min_chars = 4;

// The leading letter keeps kinds apart in one map: a drawing named "x" gives "Dx", an image with
// the path "x" gives "Ix".
std::string tagged(char tag, std::string_view body) {
    std::string key(1, tag);
    key += body;
    return key;
}

// A key equal for two items exactly when `same_text` holds between them (a text's words joined
// by single spaces); none for cards.
std::optional<std::string> content_key(const Element& e) {
    if (const auto* t = std::get_if<Text>(&e.kind)) {
        std::string key(1, 'T');
        for (std::string_view word : split_at_white_space(t->text)) {
            // The tag already fills one place, so a size over 1 means a word came before. "a b"
            // gives "Ta b" however wide the gap is, and a blank text gives just "T".
            if (key.size() > 1) key += ' ';
            key += word;
        }
        return key;
    }
    if (const auto* d = std::get_if<Drawing>(&e.kind)) return tagged('D', d->name);
    if (const auto* i = std::get_if<Image>(&e.kind)) return tagged('I', i->path);
    if (const auto* v = std::get_if<Vector>(&e.kind)) return tagged('V', v->path);
    return std::nullopt;
}

// The distinct lower-cased words of at least four characters, sorted.
std::vector<std::string> long_words(std::string_view text) {
    std::vector<std::string> words;
    for (std::string_view run : alphanumeric_runs(text)) {
        if (char_count(run) >= shared_word_min_chars) words.push_back(to_lower(run));
    }
    // unique needs the sorting here, and so does set_intersection in shared_word_count. Without
    // repeats, an item enters each by_word list once and a shared word counts once.
    std::ranges::sort(words);
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::vector<std::string> long_words_of(const Element& e) {
    const auto* t = std::get_if<Text>(&e.kind);
    return t ? long_words(t->text) : std::vector<std::string>{};
}

// The latest candidate not yet used; used ones are dropped from the back as they are met.
std::optional<std::size_t> latest_unused(std::vector<std::size_t>& candidates,
                                         const std::vector<bool>& used) {
    // The candidate returned stays in its list. glide_sources marks it used, and the other lists
    // holding the same index pass over it when they meet it.
    while (!candidates.empty() && used[candidates.back()])
        candidates.pop_back();
    if (candidates.empty()) return std::nullopt;
    return candidates.back();
}

}  // namespace

bool same_text(const Element& a, const Element& b) {
    if (a.kind.index() != b.kind.index()) return false;
    if (const auto* ta = std::get_if<Text>(&a.kind)) {
        return split_at_white_space(ta->text) == split_at_white_space(std::get<Text>(b.kind).text);
    }
    const auto ka = content_key(a);
    // Cards have no key, so two cards never match, not even a card and itself.
    return ka && ka == content_key(b);
}

std::size_t shared_word_count(const Element& a, const Element& b) {
    if (!std::holds_alternative<Text>(a.kind) || !std::holds_alternative<Text>(b.kind)) return 0;
    const auto wa = long_words_of(a);
    const auto wb = long_words_of(b);
    std::vector<std::string> both;
    std::ranges::set_intersection(wa, wb, std::back_inserter(both));
    return both.size();
}

std::vector<std::optional<std::size_t>> glide_sources(const std::vector<Element>& elements) {
    const std::size_t n = elements.size();
    std::vector<std::optional<std::size_t>> sources(n);
    std::vector<bool> used(n, false);
    // Earlier staying items, indexed three ways for the three rules.
    std::unordered_map<std::string, std::vector<std::size_t>> by_content;
    std::unordered_map<std::string, std::vector<std::size_t>> by_word;
    std::vector<std::vector<std::size_t>> by_kind(std::variant_size_v<Kind>);
    std::vector<std::size_t> shared(n, 0);
    std::vector<std::size_t> touched;

    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = elements[i];
        const auto key = content_key(e);
        const auto words = long_words_of(e);
        if (i > 0 && e.reveal == Reveal::Glide) {
            std::optional<std::size_t> source;
            if (key) {
                if (auto it = by_content.find(*key); it != by_content.end()) {
                    source = latest_unused(it->second, used);
                }
            }
            if (!source) {
                for (const std::string& w : words) {
                    auto it = by_word.find(w);
                    if (it == by_word.end()) continue;
                    for (std::size_t j : it->second) {
                        if (used[j]) continue;
                        if (shared[j]++ == 0) touched.push_back(j);
                    }
                }
                std::size_t best = 0;
                for (std::size_t j : touched) {
                    // touched follows the order of the words, not of the items, so a tie needs the
                    // index test to pick the later item. For "Red apples grow", an item sharing
                    // "apples" and "grow" scores 2 and beats a later one sharing only "apples".
                    if (shared[j] > best || (shared[j] == best && source && j > *source)) {
                        best = shared[j];
                        source = j;
                    }
                    // Only the touched counts are reset, so the next Glide starts from zero
                    // without clearing all n.
                    shared[j] = 0;
                }
                touched.clear();
            }
            // Cards come straight here, having neither a key nor words.
            if (!source) source = latest_unused(by_kind[e.kind.index()], used);
            if (source) {
                used[*source] = true;
                sources[i] = source;
            }
        }
        // Indexing comes after the lookup, or an item would find itself. A Glide that stays is
        // indexed too and can be the source of a later one.
        if (e.exit == Exit::Stay) {
            if (key) by_content[*key].push_back(i);
            for (const std::string& w : words)
                by_word[w].push_back(i);
            by_kind[e.kind.index()].push_back(i);
        }
    }
    return sources;
}

}  // namespace tav
