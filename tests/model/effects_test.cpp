#include "model/effects.h"

#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "model/enum_words.h"
#include "model/enums.h"

namespace tav {
namespace {

// Whether `V` is one of its enum's named values: the compiler spells a value it has no name for as
// a cast, "V = (tav::Reveal)18".
template <auto V>
constexpr bool named_value() {
    return std::string_view(__PRETTY_FUNCTION__).find("V = (") == std::string_view::npos;
}

// A table has a row for every value, in declaration order, and none past the last value; each
// name, word and alias names its own row's value and nothing else.
template <class E, class Row, std::size_t N>
void expect_every_value_once(const Row (&rows)[N]) {
    SCOPED_TRACE(std::string(rows[0].name));
    EXPECT_TRUE(named_value<static_cast<E>(N - 1)>());
    EXPECT_FALSE(named_value<static_cast<E>(N)>()) << "a value has no row";
    ASSERT_EQ(enum_count<E>, N);
    std::set<std::string_view> names;
    std::set<std::string_view> words;
    for (std::size_t i = 0; i < N; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(static_cast<std::size_t>(row.value), i);
        EXPECT_EQ(&effect(row.value), &row);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(words.insert(row.word).second);
        EXPECT_FALSE(row.label.empty());
        EXPECT_EQ(enum_from_name<E>(row.name), row.value);
        EXPECT_EQ(enum_name(row.value), row.name);
        EXPECT_EQ(enum_from_word<E>(row.word), row.value);
        EXPECT_EQ(agent_word(row.value), row.word);
        EXPECT_EQ(enum_label(row.value), row.label);
        if (!row.alias.empty()) {
            EXPECT_TRUE(words.insert(row.alias).second) << row.alias;
            EXPECT_EQ(enum_from_word<E>(row.alias), row.value);
        }
    }
}

TEST(Effects, EveryValueHasOneRowAndItsWordsComeBack) {
    expect_every_value_once<Reveal>(REVEAL_EFFECTS);
    expect_every_value_once<Emphasis>(EMPHASIS_EFFECTS);
    expect_every_value_once<Exit>(EXIT_EFFECTS);
}

TEST(Effects, EveryEntranceHasAnIconForTheTimeline) {
    for (const RevealEffect& row : REVEAL_EFFECTS)
        EXPECT_FALSE(row.icon.empty()) << row.name;
}

}  // namespace
}  // namespace tav
