#include "export/probe_tool.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/process.h"

namespace tav {
namespace {

// A version answer takes milliseconds; one that never comes counts as a program that won't run.
constexpr std::chrono::seconds probe_time{30};

}  // namespace

bool probe_tool(std::string_view name) {
    const std::optional<std::filesystem::path> program = find_program(name);
    if (!program) return false;
    const auto result =
        run_process({.args = {program->string(), "-version"}, .timeout = probe_time});
    return result && result->exit_code == 0;
}

}  // namespace tav
