/*
 * Exercises the table-driven reading and writing of JSON records with a made-up record, Task,
 * whose table uses required, nullable and defaulted keys. Text goes out through a RecordWriter and
 * comes back through a JsonReader, and the results are compared as whole Task values. The tests
 * fix the key order, both layouts, the values that missing keys give, and the wording and place of
 * errors.
 */
#include "model/json_record_p.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/item_records_p.h"

namespace tav {
namespace {

// A top-level record of every presence and value form, as a file of its own would hold it. The
// member defaults differ from the values missing keys give, so that a table that falls back on
// them shows.
struct Task {
    std::string name;
    uint64_t id = 0;
    float progress = 0.0f;
    std::optional<std::string> output;
    Motion motion = Motion::Lively;
    std::string preset = "member default";
    float speed = 9.0f;
    std::optional<float> limit = 3.0f;
    friend bool operator==(const Task&, const Task&) = default;
};

// The order of the entries is both the order of writing and the positions of the array form, so
// moving one changes both.
constexpr Record<Task, 8> task_record{
    "struct Task",
    {{
        {"name", Presence::required, member<&Task::name, form::String>},
        {"id", Presence::required, member<&Task::id, form::U64>},
        {"progress", Presence::required, member<&Task::progress, form::F32>},
        {"output", Presence::nullable, member<&Task::output, form::Optional<form::String>>},
        {"motion", Presence::defaulted, member<&Task::motion, form::Enum<Motion>, Motion::Calm>},
        {"preset", Presence::defaulted, member<&Task::preset, form::String, FixedText{"plain"}>},
        {"speed", Presence::defaulted, member<&Task::speed, form::F32, 1.5f>},
        {"limit", Presence::defaulted, member<&Task::limit, form::F32OrNull, std::nullopt>},
    }}};

using TaskForm = form::Nested<task_record>;

Parsed<Task> read_task(std::string_view text) {
    JsonReader in(text);
    auto task = read_as<TaskForm>(in);
    if (task) {
        // Text left over after the record is a failure as well. It replaces the parsed task, so
        // both kinds of failure go through the same error_text call below.
        if (auto end = in.end_of_text(); !end) task = Failure(end.error());
    }
    if (!task) return Failure(in.error_text(task.error()));
    return task;
}

std::string task_text(const Task& task, Layout layout) {
    std::string text;
    RecordWriter w(text, layout);
    write_record<task_record>(w, task);
    // A non-fatal check, so the text is still returned and compared when the writer has noted a
    // fault.
    EXPECT_EQ(w.fault, "");
    return text;
}

TEST(JsonRecord, WritesEveryKeyInTableOrderAndReadsItBack) {
    // The id is 2^64 - 1, which a float or double could not hold exactly, so its digits show that
    // it is written as an integer.
    const Task task{"render \"intro\"",
                    18446744073709551615u,
                    0.25f,
                    "out.mp4",
                    Motion::Bouncy,
                    "fast",
                    2.0f,
                    60.0f};
    EXPECT_EQ(task_text(task, Layout::compact),
              R"({"name":"render \"intro\"","id":18446744073709551615,"progress":0.25,)"
              R"("output":"out.mp4","motion":"Bouncy","preset":"fast","speed":2.0,"limit":60.0})");
    const Task start = start_value(task_record);
    // Task{} carries the member defaults, such as speed 9.0 where the table names 1.5, so a
    // written value that gave way to the table's would show here.
    for (const Task& value : {task, start, Task{}}) {
        for (const Layout layout : {Layout::compact, Layout::indented}) {
            const std::string text = task_text(value, layout);
            EXPECT_EQ(read_task(text), value) << text;
        }
    }
}

TEST(JsonRecord, MissingKeysGiveTheValuesTheTableNames) {
    const Task start = start_value(task_record);
    EXPECT_EQ(start, (Task{"", 0, 0.0f, std::nullopt, Motion::Calm, "plain", 1.5f, std::nullopt}));

    const Task read{"a",          7,           0.5f,       start.output, start.motion,
                    start.preset, start.speed, start.limit};
    // Keys may come in any order, and `output` may be missing from an object although its position
    // in an array may not.
    EXPECT_EQ(read_task(R"({"progress": 0.5, "id": 7, "name": "a"})"), read);
    EXPECT_EQ(read_task(R"(["a", 7, 0.5, null])"), read);
    // The nullable position is still needed, and a required key is never left out.
    EXPECT_EQ(read_task(R"(["a", 7, 0.5])").error(),
              "invalid length 3, expected struct Task with 8 elements at line 1 column 13");
    // Column 30 is the closing brace: a key counts as missing only once the object has ended.
    EXPECT_EQ(read_task(R"({"name": "a", "progress": 0.5})").error(),
              "missing field `id` at line 1 column 30");
}

}  // namespace
}  // namespace tav
