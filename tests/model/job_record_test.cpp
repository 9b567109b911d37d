/*
 * Checks that a job record and its JSON text convert into each other exactly, and which altered
 * texts the reader turns away. One JobInfo value and its hand-written text form a fixed pair: the
 * first test compares the writer's output with the text, and the second alters the text a member
 * at a time and asks whether it still reads. A change to the record's members or their order has
 * to be made in both halves of the pair.
 */
#include "model/job_record.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The project path holds quotation marks and the out path a backslash, so comparing whole texts
// covers escaping too.
JobInfo finished_job() {
    return JobInfo{.id = "17000000000001234",
                   .kind = "export",
                   .project = "/home/ann/talk \"final\".tavrodoc",
                   .out = "/home/ann/talk\\wide.mp4",
                   .quality = 1080,
                   .shape = "tall",
                   .state = "done",
                   .frame = 250,
                   .total = 250,
                   .message = "Saved /home/ann/talk.mp4 in 12.5 s",
                   .pid = 4242,
                   .started = 1700000000,
                   .updated = 1700000013,
                   .finished = 1700000013};
}

// In this raw string `\"` and `\\` are two characters each, the JSON escapes themselves, so the
// text stands byte for byte as the writer must give it.
constexpr const char* finished_text = R"({
  "id": "17000000000001234",
  "kind": "export",
  "project": "/home/ann/talk \"final\".tavrodoc",
  "out": "/home/ann/talk\\wide.mp4",
  "quality": 1080,
  "shape": "tall",
  "state": "done",
  "frame": 250,
  "total": 250,
  "message": "Saved /home/ann/talk.mp4 in 12.5 s",
  "pid": 4242,
  "started": 1700000000,
  "updated": 1700000013,
  "finished": 1700000013
})";

TEST(JobRecord, IsWrittenInDeclaredOrderIndentedWithoutATrailingNewline) {
    EXPECT_EQ(write_job_info(finished_job()), finished_text);

    JobInfo running = finished_job();
    // An unset finish time must be written as null, not left out, and must come back unset.
    running.finished.reset();
    const std::string text = write_job_info(running);
    EXPECT_TRUE(text.ends_with("\"updated\": 1700000013,\n  \"finished\": null\n}")) << text;

    const auto back = read_job_info(text);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, running);
}

// The record with the member `key` replaced by `value` (without a value, left out).
std::string with_member(const std::string& key, const std::optional<std::string>& value) {
    std::string text = finished_text;
    const std::size_t start = text.find("  \"" + key + "\"");
    // A key that is not in the text leaves start at npos, and replace or erase then throws
    // std::out_of_range, so a misspelt key cannot pass as a case.
    const std::size_t end = text.find('\n', start);
    if (value) {
        text.replace(start, end - start, "  \"" + key + "\": " + *value + ",");
    } else {
        text.erase(start, end - start + 1);
    }
    // The last member carries no comma.
    const std::size_t last = text.rfind(",\n}");
    // Matters for `finished`: replacing it adds a comma, and removing it leaves the comma after
    // `updated` in front of the brace.
    if (last != std::string::npos) text.erase(last, 1);
    return text;
}

TEST(JobRecord, ReadsOnlyWhatTheRecordAllows) {
    struct Case {
        std::string name;
        std::string text;
        bool readable;
    };
    // Offset 1 is just behind the opening brace, so inserted members come first and the original
    // `frame` is then the repeat. The pid must fit 32 unsigned bits: 4294967295 is 2^32 - 1.
    const Case cases[] = {
        {"as written", finished_text, true},
        {"no shape", with_member("shape", std::nullopt), true},
        {"no finished", with_member("finished", std::nullopt), true},
        {"no pid", with_member("pid", std::nullopt), false},
        {"no message", with_member("message", std::nullopt), false},
        {"an extra member",
         std::string(finished_text).insert(1, "\n  \"note\": [1, {\"a\": null}],"), true},
        {"a repeated key", std::string(finished_text).insert(1, "\n  \"frame\": 250,"), false},
        {"quality as a string", with_member("quality", "\"1080\""), false},
        {"a negative frame", with_member("frame", "-1"), false},
        {"a fractional total", with_member("total", "250.5"), false},
        {"a pid past 32 bits", with_member("pid", "4294967296"), false},
        {"the largest pid", with_member("pid", "4294967295"), true},
        {"null state", with_member("state", "null"), false},
        {"trailing white space", std::string(finished_text) + "\n \t", true},
        {"trailing garbage", std::string(finished_text) + " x", false},
        {"cut short", std::string(finished_text).substr(0, 100), false},
    };
    for (const Case& c : cases) {
        const auto read = read_job_info(c.text);
        EXPECT_EQ(read.has_value(), c.readable) << c.name << "\n" << c.text;
    }

    const auto no_shape = read_job_info(with_member("shape", std::nullopt));
    ASSERT_TRUE(no_shape.has_value());
    EXPECT_EQ(no_shape->shape, "");
    const auto no_finished = read_job_info(with_member("finished", std::nullopt));
    ASSERT_TRUE(no_finished.has_value());
    EXPECT_EQ(no_finished->finished, std::nullopt);
    EXPECT_EQ(read_job_info(with_member("pid", "4294967295"))->pid, 4294967295u);
}

}  // namespace
}  // namespace tav
