/*
 * Checks two judgements on a line of text: whether it hooks a viewer, and how a line that starts
 * with a question word becomes a full question. Both are table-driven, with near misses beside the
 * matches to pin where a word ends. The two are independent: "How plants grow:" is no hook, yet it
 * can be turned into a question.
 */
#include "direction/hook_line.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(IsHookLine, QuestionsNumbersAndWholeHookWords) {
    // A "?", a digit or a listed word is enough, in upper or lower case. Commas and hyphens end a
    // word, so "secret-ingredient" matches, while "butter" does not match through "but".
    const struct {
        const char* text;
        bool hook;
    } cases[] = {
        {"Why do plants grow?", true},
        {"3 ways plants grow", true},
        {"Plants grow", false},
        {"How plants grow:", false},
        {"", false},
        {"You're doing it", true},
        {"YOUR garden", true},
        {"Do it yourself", false},  // whole words only
        {"Everyone's garden", false},
        {"Nobody, anywhere", true},
        {"the secret-ingredient", true},
        {"ʏou", false},
        {"Plants grow？", false},       // the full-width mark is no "?"
        {"Plants grow ٣ ways", false},  // only the digits 0-9 count by themselves
        {"Sans toi: without", true},
        {"Ça commence sans vous", false},
        {"ÉVERYONE knows", false},
        {"but", true},
        {"butter", false},
    };
    for (const auto& [text, hook] : cases)
        EXPECT_EQ(is_hook_line(text), hook) << text;
}

TEST(HookQuestion, OnlyForALineThatStartsWithAQuestionWord) {
    const struct {
        const char* line;
        // No value means the line does not start with a whole question word, as with "Howl".
        // Otherwise outer spaces and closing punctuation go, just the first letter is lowered
        // (hence "wHICH"), and one "?" is added.
        std::optional<std::string> question;
    } cases[] = {
        {"How plants grow:", "Ever wondered how plants grow?"},
        {"  Why the sky is blue!.: ", "Ever wondered why the sky is blue?"},
        {"WHICH way", "Ever wondered wHICH way?"},
        {"When:", "Ever wondered when?"},
        {"Plants grow", std::nullopt},
        {"Howl at the moon", std::nullopt},
        {"...", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, question] : cases)
        EXPECT_EQ(hook_question(line), question) << line;
}

}  // namespace
}  // namespace tav
