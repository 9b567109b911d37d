/*
 * Checks the lookup of moments by key and the rules that each table entry keeps. The lookup
 * results are compared by address, so find_snippet must return a pointer into SNIPPETS and not to
 * a copy.
 */
#include "direction/snippet_table.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Letter case, a leading space or a space for the underscore each make a key unknown, and the
// result is then null.
TEST(FindSnippet, NamesOnlyExactKeys) {
    ASSERT_NE(find_snippet("call_to_action"), nullptr);
    EXPECT_EQ(find_snippet("call_to_action")->title, "Call to action");
    EXPECT_EQ(find_snippet("hook_question"), &SNIPPETS.front());
    for (const char* key : {"Hook_question", " hook_question", "hook question", "cta", "", "nope"})
        EXPECT_EQ(find_snippet(key), nullptr) << key;
}

TEST(SnippetTable, KeysAreUniqueAndFieldsAreLinesWithKeys) {
    for (std::size_t i = 0; i < SNIPPETS.size(); ++i) {
        // With two equal keys the lookup could return only one of the entries, so the address
        // check would fail for the other.
        EXPECT_EQ(find_snippet(SNIPPETS[i].key), &SNIPPETS[i]);
        EXPECT_FALSE(SNIPPETS[i].fields.empty()) << SNIPPETS[i].key;
        for (const CardField& field : SNIPPETS[i].fields) {
            EXPECT_FALSE(field.key.empty()) << SNIPPETS[i].key;
            EXPECT_TRUE(field.input.kind == FieldInput::Kind::Line ||
                        field.input.kind == FieldInput::Kind::Lines);
            EXPECT_FALSE(field.default_value.ends_with('\n')) << field.key;
        }
    }
}

}  // namespace
}  // namespace tav
