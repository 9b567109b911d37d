/*
 * Checks that an Autosave record survives the trip to JSON text and back, and that malformed text
 * is refused with an exact message. The first test compares the written text byte for byte, then
 * repeats the round trip on random records. The second covers the input forms that are accepted
 * and the errors for the rest.
 */
#include "model/autosave_record.h"

#include <string>

#include <gtest/gtest.h>

#include "model/project_file.h"
#include "tests/model/random_project.h"

namespace tav {
namespace {

// Turns a successful read into a fixed phrase, so a case that unexpectedly parses fails as a
// readable mismatch.
std::string error_of(std::string_view text) {
    const auto record = autosave_from_json(text);
    return record ? "read without error" : record.error();
}

TEST(AutosaveRecord, IsCompactInKeyOrderAndReadsBack) {
    Project project = new_project();
    project.elements = {new_element(project, Text{"Hi", 64, "Inter"}, {960, 540})};
    const Autosave record{"/home/ada/talk.tavrodoc", 1700000000, "0.0.45", project};
    const auto text = autosave_to_json(record);
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(*text,
              R"({"original":"/home/ada/talk.tavrodoc","saved_at":1700000000,"version":"0.0.45",)"
              R"("project":)" +
                  *project_to_json(project) + "}");
    EXPECT_EQ(autosave_from_json(*text), record);
    EXPECT_EQ(Autosave{}.version, program_version);

    testing::RandomProject random(99, testing::Values::extreme);
    for (int i = 0; i < 50; ++i) {
        const Autosave any{random.chance(0.5) ? std::optional(random.text()) : std::nullopt,
                           static_cast<uint64_t>(random.uniform(0, 1 << 30)), random.text(),
                           random.make(5)};
        // A failed write becomes empty text, which does not parse, so it shows up here as a
        // mismatch.
        EXPECT_EQ(autosave_from_json(autosave_to_json(any).value_or("")), any);
    }
}

TEST(AutosaveRecord, ReadsByTheRecordRules) {
    const std::string project = *project_to_json(new_project());
    // Without `original`, or with null, the project was never saved.
    const auto unsaved =
        autosave_from_json(R"({"saved_at": 5, "version": "0.0.44", "project": )" + project + "}");
    ASSERT_TRUE(unsaved.has_value()) << unsaved.error();
    EXPECT_EQ(*unsaved, (Autosave{std::nullopt, 5, "0.0.44", new_project()}));
    // The array form takes its four values in key order, so null has to hold the place of the
    // path.
    EXPECT_EQ(autosave_from_json(R"([null, 5, "0.0.44", )" + project + "]"), *unsaved);

    // Columns count from 1: in the first case column 45 is the brace that closes the empty
    // project, and in the second column 15 is the 5 of -5.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"saved_at": 5, "version": "v", "project": {}})",
         "missing field `elements` at line 1 column 45"},
        {R"({"saved_at": -5, "version": "v", "project": {}})",
         "invalid value: integer `-5`, expected u64 at line 1 column 15"},
        {R"([null, 5, "0.0.45"])",
         "invalid length 3, expected struct Autosave with 4 elements at line 1 column 19"},
        {R"([5, "0.0.45"])", "invalid type: integer `5`, expected a string at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[]", "invalid length 0, expected struct Autosave with 4 elements at line 1 column 2"},
        {"{}", "missing field `saved_at` at line 1 column 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

}  // namespace
}  // namespace tav
