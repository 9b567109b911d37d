// Several agent servers saving one project file while someone reads it.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/project_file.h"
#include "model/project_text.h"
#include "tests/cli/program_run.h"
#include "tests/mcp/service/sizeable_project.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr int writer_count = 4;
constexpr int saves_per_writer = 50;
constexpr int read_count = 1000;
const nlohmann::json::json_pointer is_error("/result/isError");

std::string save_call(int id) {
    return fmt::format(R"({{"jsonrpc":"2.0","id":{},"method":"tools/call","params":)"
                       R"({{"name":"save_project","arguments":{{}}}}}})"
                       "\n",
                       id);
}

// Four `tavrolin --mcp same.tavrodoc` each save 50 times while the file is read 1,000 times:
// every save goes through a file of its own that is renamed over the project, so each read finds
// a whole project, every save succeeds, and no temporary file is left beside it.
TEST(ManyWriters, EveryReadFindsAWholeProjectAndNoTemporaryFileIsLeft) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "project";
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / "same.tavrodoc";
    const Project project = test::sizeable_project();
    const auto text = project_to_json_pretty(project);
    ASSERT_TRUE(text) << text.error();
    test::write_file(file, *text);

    std::vector<ChildProcess> writers;
    for (int w = 0; w < writer_count; ++w) {
        auto writer =
            test::start_tavrolin({"--mcp", file.string()}, dir.path(), {}, ChildInput::pipe);
        ASSERT_TRUE(writer) << writer.error();
        writers.push_back(std::move(*writer));
    }

    // One save request to each writer every 20 reads, so that the reads run among the saves.
    const int reads_per_round = read_count / saves_per_writer;
    int whole_reads = 0;
    std::string first_fault;
    for (int read = 0; read < read_count; ++read) {
        if (read % reads_per_round == 0) {
            const std::string call = save_call(read / reads_per_round);
            for (ChildProcess& writer : writers) {
                const auto sent = writer.write_input(std::as_bytes(std::span(call)));
                ASSERT_TRUE(sent) << sent.error();
            }
        }
        const auto read_back = read_project_file(file.string());
        if (read_back && read_back->project == project) {
            ++whole_reads;
        } else if (first_fault.empty()) {
            first_fault = read_back ? "a different project" : read_back.error();
        }
    }
    EXPECT_EQ(whole_reads, read_count) << first_fault;

    for (ChildProcess& writer : writers) {
        writer.close_input();
        const test::ProgramRun run = test::finish_tavrolin(writer, std::chrono::minutes(2));
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // One reply line a save, each a success.
        int replies = 0;
        int failed = 0;
        std::string first_failure;
        std::size_t start = 0;
        for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = run.out.substr(start, end - start);
            const nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
            ++replies;
            if (!reply.is_object() || reply.value(is_error, true)) {
                if (failed++ == 0) first_failure = line;
            }
        }
        EXPECT_EQ(replies, saves_per_writer) << run.out;
        EXPECT_EQ(failed, 0) << first_failure << "\n" << run.err;
    }

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"same.tavrodoc"});
    const auto last = read_project_file(file);
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(last->project, project);
}

}  // namespace
}  // namespace tav
