#include "ai/speech_lexicon.h"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

using WordEntries = std::vector<LexiconEntry>;

// One narration's word list against one dictionary.
struct WordNarration {
    Lexicon lexicon;
    WordEntries extra_entries;
    std::unordered_set<std::string> extra_words;

    std::string say(std::string_view word) {
        return lexicon_words(word, lexicon, extra_entries, extra_words);
    }
};

TEST(SpeechLexicon, ParsesTheSpaceFormat) {
    const Lexicon lexicon = parse_lexicon(
        "# comment\n"
        "hello həˈloʊ\r\n"
        "Hello ˈhɛloʊ\n"
        "   \t\n"
        "\n"
        "nospace\n"
        "World   wˈɜːld  \n"
        "tail t");
    EXPECT_FALSE(lexicon.bar_format);
    const std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> expected = {
        {"hello", "həˈloʊ"}, {"world", "wˈɜːld"}, {"tail", "t"}};
    EXPECT_EQ(lexicon.words, expected);
}

TEST(SpeechLexicon, ParsesTheBarFormat) {
    const Lexicon lexicon = parse_lexicon(
        "hello || h ə l ˈo ʊ\n"
        "two words || t u\n"
        "ÉCOLE || e k ɔ l\n"
        "plain p l\n"
        "nospace\n");
    EXPECT_TRUE(lexicon.bar_format);
    const std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> expected = {
        {"hello", "h ə l ˈo ʊ"}, {"école", "e k ɔ l"}, {"plain", "p l"}};
    EXPECT_EQ(lexicon.words, expected);
    EXPECT_FALSE(parse_lexicon("# a || b\nx y\n").bar_format);
}

TEST(SpeechLexicon, LoadsOncePerPath) {
    test::TempDir dir;
    const auto path = dir.path() / "lexicon-us-en.txt";
    test::write_file(path, "sky skˈaɪ\n");
    auto first = load_lexicon(path);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ((*first)->words.at("sky"), "skˈaɪ");

    // Changed on disk: this process keeps what it read. The same file by another spelling of
    // its path is the same entry.
    test::write_file(path, "sky other\n");
    auto again = load_lexicon(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), first->get());
    auto doubled = load_lexicon(dir.path().string() + "//lexicon-us-en.txt");
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->get(), first->get());
}

TEST(SpeechLexicon, LoadFailuresAreNotKept) {
    test::TempDir dir;
    const auto path = dir.path() / "lexicon.txt";
    EXPECT_FALSE(load_lexicon(path));
    EXPECT_FALSE(load_lexicon(dir.path()));  // a folder

    test::write_file(path, "bad \xff\xfe\n");
    const auto broken = load_lexicon(path);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("isn't UTF-8 text"), std::string::npos) << broken.error();

    test::write_file(path, "good ɡʊd\n");
    const auto mended = load_lexicon(path);
    ASSERT_TRUE(mended) << mended.error();
    EXPECT_EQ((*mended)->words.at("good"), "ɡʊd");
}

TEST(SpeechLexiconThreads, ConcurrentColdLoadsAgree) {
    test::TempDir dir;
    const auto path = dir.path() / "lexicon.txt";
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "word" + std::to_string(i) + " w\n";
    test::write_file(path, text);
    std::vector<std::shared_ptr<const Lexicon>> got(4);
    std::vector<std::thread> threads;
    for (auto& slot : got) {
        threads.emplace_back([&slot, &path] { slot = load_lexicon(path).value_or(nullptr); });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& lexicon : got) {
        ASSERT_NE(lexicon, nullptr);
        EXPECT_EQ(lexicon->words.size(), 2000u);
    }
    // One of them is kept for later callers.
    const auto kept = load_lexicon(path);
    ASSERT_TRUE(kept);
    EXPECT_NE(std::ranges::find(got, *kept), got.end());
}

TEST(SpeechLexicon, KnownWordsKeepTheirCase) {
    WordNarration n{parse_lexicon("iphone ˈaɪfoʊn\npower pˈaʊɚ\npoint pˈɔɪnt\n"), {}, {}};
    EXPECT_EQ(n.say("iPhone"), "iPhone");
    EXPECT_EQ(n.say("IPHONE"), "IPHONE");
    EXPECT_EQ(n.say("PowerPoint"), "Power Point");
    EXPECT_TRUE(n.extra_entries.empty());
}

TEST(SpeechLexicon, NewWordsGetOneEntryPerNarration) {
    WordNarration n{parse_lexicon("sky skˈaɪ\nline ˌl  ˈaɪn\n"), {}, {}};
    EXPECT_EQ(n.say("skyline"), "skyline");
    EXPECT_EQ(n.say("Skyline"), "Skyline");
    EXPECT_EQ(n.say("SKYLINE"), "SKYLINE");
    EXPECT_EQ(n.extra_entries, (WordEntries{{"skyline", "skˈaɪ l aɪn"}}));
    EXPECT_EQ(n.extra_words, (std::unordered_set<std::string>{"skyline"}));
}

TEST(SpeechLexicon, WordsWithoutAPronunciation) {
    WordNarration n{parse_lexicon("sky skˈaɪ\n"), {}, {}};
    const struct {
        std::string_view word;
        std::string_view spoken;
        WordEntries added;
    } cases[] = {
        {"NASA", "N A S A", {}},  // a short acronym is spelled
        {"A", "A", {}},
        {"", "", {}},
        {"UNESCO", "UNESCO", {{"unesco", "ʌ n ɛ s k ɑ"}}},  // too long for an acronym
        {"HTMLParser", "HTMLParser", {{"htmlparser", "h t m l p æ ɹ s ɛ ɹ"}}},
        {"don't", "d o n ' t", {}},
        {"café", "c a f é", {}},
        {"x", "x", {}},                             // one letter is not segmented
        {"MyNASA", "My N A S A", {{"my", "m j"}}},  // pieces go their own ways
    };
    for (const auto& c : cases) {
        n.extra_entries.clear();
        n.extra_words.clear();
        EXPECT_EQ(n.say(c.word), c.spoken) << c.word;
        EXPECT_EQ(n.extra_entries, c.added) << c.word;
    }
}

TEST(SpeechLexicon, SegmentsAtLeastCost) {
    const Lexicon empty;
    Lexicon bar;
    bar.bar_format = true;
    const Lexicon halves = parse_lexicon("abcde A\nfghij B\nabcdef C\nghij D\n");
    const Lexicon prefixes = parse_lexicon("abc X\nabcs Y\n");
    const Lexicon long_key = parse_lexicon("abcdefghijk LONG\nbcdefghijk TEN\n");
    const struct {
        std::string_view word;
        const Lexicon& lexicon;
        std::optional<std::string> pronunciation;
    } cases[] = {
        // ch + a + t costs 1.8 + 2.4 + 2.4 = 6.6, under four letters at 9.6.
        {"chat", empty, "ʧ æ t"},
        {"chat", bar, "t ʃ æ t"},
        {"judge", bar, "d ʒ ʌ d ɡ ɛ"},
        {"quickly", empty, "k w ɪ k l j"},
        // Two ways at 2.0 each: the one whose last piece starts earlier stays.
        {"abcdefghij", halves, "A B"},
        // abc + sh and abcs + h: 1.6 + 1.8 equals 1.0 + 2.4 in 32-bit floats (not in doubles).
        {"abcsh", prefixes, "X ʃ"},
        // Pieces are at most 10 letters long.
        {"abcdefghijk", long_key, "æ TEN"},
        {"a", empty, std::nullopt},
        {std::string_view("abcdefghijklmnopqrstuvwxyzabcd"), empty,
         "æ b k d ɛ f ɡ h ɪ ʤ k l m n ɑ p k ɹ s t ʌ v w k s j z æ b k d"},
        {"abcdefghijklmnopqrstuvwxyzabcde", empty, std::nullopt},  // 31 letters
        {"don't", empty, std::nullopt},
        {"café", empty, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segment_word(c.word, c.lexicon), c.pronunciation) << c.word;
    }
}

TEST(SpeechLexicon, WordsFile) {
    const WordEntries entries = {{"skyline", "skˈaɪ laɪn"}, {"unesco", "ʌ n ɛ"}};
    EXPECT_EQ(words_file_text(entries, false), "skyline skˈaɪ laɪn\nunesco ʌ n ɛ\n");
    EXPECT_EQ(words_file_text(entries, true), "skyline || skˈaɪ laɪn\nunesco || ʌ n ɛ\n");
    EXPECT_EQ(words_file_text({}, true), "");
}

}  // namespace
}  // namespace tav
